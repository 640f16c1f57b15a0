// One voice's share of a mix chunk, on each of the mixer's paths. mix_voices() runs mix_voice()
// over the 64 voices on the chosen path (the fastest this processor has unless the environment
// names another); all paths give the same bits.
// mix_voice_reference() is the same mixer with every frame through the plain single-frame loop
// and nothing skipped, kept so tests and benchmarks can hold the fast paths to it.
#pragma once

#include <cstdint>
#include <string>

#include "mixer/mixer.h"

// Ways to mix a steady segment: one frame at a time, two (SSE2), four (AVX2) or eight
// (AVX-512) side by side. A ramp runs as wide as a steady segment where its factors' sums are
// exact (those of the voice update's levels are), else its factors go one frame after the other.
enum MixPath : uint32_t { MIX_PATH_SCALAR, MIX_PATH_SSE2, MIX_PATH_AVX2, MIX_PATH_AVX512 };

// Whether `path` is built in and the processor can run it.
bool mix_path_available(MixPath path);

// The widest available path.
MixPath fastest_mix_path();

// The path mix_voices() uses: the one the environment variable VANTORELL_MIXER names
// ("avx512", "avx2", "sse2" or "scalar"), else the fastest. A name that is unknown or not
// available here gets one line on stderr and the fastest path. Chosen once, on first use.
MixPath chosen_mix_path();

// The path `wanted` names (nullptr or empty: the fastest); for a name that is unknown or not
// available here, the fastest and in `complaint` the line to show, else `complaint` empty.
MixPath mix_path_named(const char* wanted, std::string& complaint);

// The name of `path` as VANTORELL_MIXER spells it.
const char* mix_path_name(MixPath path);

// Adds `frames` (1..1024) output frames of `voice` into `chunk` and advances the voice, on the
// given path, which must be available.
void mix_voice_on(MixPath path, Voice& voice, MixFrame* chunk, uint32_t frames);

// mix_voice_on() on the chosen path.
void mix_voice(Voice& voice, MixFrame* chunk, uint32_t frames);

// The same result as mix_voice(), every frame through the single-frame loop.
void mix_voice_reference(Voice& voice, MixFrame* chunk, uint32_t frames);
