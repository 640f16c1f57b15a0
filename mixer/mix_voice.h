// One voice's share of a mix chunk. mix_voices() runs mix_voice() over the 64 voices;
// mix_voice_reference() is the same mixer with only the plain single-frame loop, kept so tests
// and benchmarks can hold the paired fast path to it bit for bit.
#pragma once

#include <cstdint>

#include "mixer/mixer.h"

// Adds `frames` (1..1024) output frames of `voice` into `chunk` and advances the voice.
void mix_voice(Voice& voice, MixFrame* chunk, uint32_t frames);

// The same result as mix_voice(), every frame through the single-frame loop.
void mix_voice_reference(Voice& voice, MixFrame* chunk, uint32_t frames);
