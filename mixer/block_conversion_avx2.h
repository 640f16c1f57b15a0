// The block conversion's unity case on AVX2, and the bounds all its cases share. Internal to
// the mixer.
#pragma once

#include <cstdint>

#include "mixer/mixer.h"
#include "mixer/vector_paths.h"

// The bounds every conversion clamps to: those of a 16-bit sample.
constexpr float SAMPLE_MAX = 32767.0f;
constexpr float SAMPLE_MIN = -32768.0f;

#if defined(VANTORELL_MIX_AVX2)
// BLOCK_FRAMES frames of `mix` rounded, clamped and packed into `out` as convert_block does
// at unity, with the sums of |left| and |right| over the block; AVX2 alone.
void convert_block_at_unity_avx2(const MixFrame* mix, int16_t* out, uint32_t& left_sum,
                                 uint32_t& right_sum);
#endif
