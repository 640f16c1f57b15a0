// One voice's share of a mix chunk, on each of the mixer's paths. mix_voices() runs mix_voice()
// over the 64 voices on the fastest path this processor has; all paths give the same bits.
// mix_voice_reference() is the same mixer with every frame through the plain single-frame loop
// and nothing skipped, kept so tests and benchmarks can hold the fast paths to it.
#pragma once

#include <cstdint>

#include "mixer/mixer.h"

// Ways to mix a steady segment: one frame at a time, two (SSE2) or four (AVX2) side by side.
enum MixPath : uint32_t { MIX_PATH_SCALAR, MIX_PATH_SSE2, MIX_PATH_AVX2 };

// Whether `path` is built in and the processor can run it.
bool mix_path_available(MixPath path);

// The widest available path; mix_voices() uses it.
MixPath fastest_mix_path();

// Adds `frames` (1..1024) output frames of `voice` into `chunk` and advances the voice, on the
// given path, which must be available.
void mix_voice_on(MixPath path, Voice& voice, MixFrame* chunk, uint32_t frames);

// mix_voice_on() on the fastest path.
void mix_voice(Voice& voice, MixFrame* chunk, uint32_t frames);

// The same result as mix_voice(), every frame through the single-frame loop.
void mix_voice_reference(Voice& voice, MixFrame* chunk, uint32_t frames);
