// Turns one block of the float mix into 16-bit stereo output and measures its level.
#pragma once

#include <cstdint>

#include "mixer/mixer.h"

// The volume divisor that leaves the output as mixed; larger divisors make it quieter.
constexpr int32_t UNITY_VOLUME_DIVISOR = 16;

// Converts BLOCK_FRAMES frames of `mix` into 2 * BLOCK_FRAMES samples at `out`, left then
// right: rounded to nearest (halves to even), clamped to 16 bits, then scaled by
// UNITY_VOLUME_DIVISOR / `volume_divisor` truncating toward zero. Divisors below unity count
// as unity. Returns the block's levels word: mean |left| << 16 | mean |right| over the block.
uint32_t convert_block(const MixFrame* mix, int16_t* out, int32_t volume_divisor);
