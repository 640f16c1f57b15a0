#include "mixer/block_conversion.h"

#include <cmath>

#include "mixer/block_conversion_avx2.h"
#include "mixer/mix_voice.h"
#include "mixer/ring_layout.h"
#include "mixer/vector_paths.h"

namespace {

constexpr uint32_t LEVEL_SHIFT = 10;  // a sum of BLOCK_FRAMES values -> their mean
constexpr uint32_t LEFT_LEVEL_SHIFT = 16;
static_assert(BLOCK_FRAMES == 1u << LEVEL_SHIFT);

// Rounding after clamping gives the same as clamping after rounding, since both bounds are
// integers, and keeps lrint away from values it cannot represent. NaN becomes silence.
int32_t round_and_clamp(float value) {
  if (value >= SAMPLE_MAX) return static_cast<int32_t>(SAMPLE_MAX);
  if (value <= SAMPLE_MIN) return static_cast<int32_t>(SAMPLE_MIN);
  if (value != value) return 0;
  return static_cast<int32_t>(std::lrint(value));
}

// At unity the scaling is the identity; skipping it saves a division per sample.
int32_t scale(int32_t sample, int32_t volume_divisor) {
  if (volume_divisor == UNITY_VOLUME_DIVISOR) return sample;
  return sample * UNITY_VOLUME_DIVISOR / volume_divisor;
}

// The levels word from the sums of |left| and |right| over a block: their means.
uint32_t levels_word(uint32_t left_sum, uint32_t right_sum) {
  return ((left_sum >> LEVEL_SHIFT) << LEFT_LEVEL_SHIFT) | (right_sum >> LEVEL_SHIFT);
}

#if defined(VANTORELL_MIX_SSE2)
constexpr uint32_t FRAMES_PER_STEP = 4;
static_assert(BLOCK_FRAMES % FRAMES_PER_STEP == 0);
constexpr int SIGN_SHIFT = 31;

// |value| of four 32-bit lanes (none is INT32_MIN here).
__m128i absolute(__m128i value) {
  const __m128i sign = _mm_srai_epi32(value, SIGN_SHIFT);
  return _mm_sub_epi32(_mm_xor_si128(value, sign), sign);
}

// Both sides of two frames rounded and clamped as round_and_clamp does: NaN lanes are cleared
// to 0 first, and the conversion rounds to nearest even like lrint.
__m128i round_and_clamp_four(const MixFrame* mix) {
  const __m128 value = _mm_loadu_ps(&mix->left);
  const __m128 numbers = _mm_and_ps(value, _mm_cmpord_ps(value, value));
  const __m128 clamped =
      _mm_max_ps(_mm_min_ps(numbers, _mm_set1_ps(SAMPLE_MAX)), _mm_set1_ps(SAMPLE_MIN));
  return _mm_cvtps_epi32(clamped);
}

// The unity case four frames at a time (eight where the chosen mixer path has AVX2, which
// forcing a narrower path turns off too); lanes 0 and 2 of the sums are left, 1 and 3 right.
uint32_t convert_block_at_unity(const MixFrame* mix, int16_t* out) {
#if defined(VANTORELL_MIX_AVX2)
  if (chosen_mix_path() >= MIX_PATH_AVX2) {
    uint32_t left_sum = 0;
    uint32_t right_sum = 0;
    convert_block_at_unity_avx2(mix, out, left_sum, right_sum);
    return levels_word(left_sum, right_sum);
  }
#endif
  __m128i sums = _mm_setzero_si128();
  for (uint32_t k = 0; k < BLOCK_FRAMES; k += FRAMES_PER_STEP) {
    const __m128i first = round_and_clamp_four(mix + k);
    const __m128i second = round_and_clamp_four(mix + k + 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * k), _mm_packs_epi32(first, second));
    sums = _mm_add_epi32(sums, _mm_add_epi32(absolute(first), absolute(second)));
  }
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sums);
  return levels_word(lanes[0] + lanes[2], lanes[1] + lanes[3]);
}
#endif

}  // namespace

uint32_t convert_block(const MixFrame* mix, int16_t* out, int32_t volume_divisor) {
  if (volume_divisor < UNITY_VOLUME_DIVISOR) volume_divisor = UNITY_VOLUME_DIVISOR;
#if defined(VANTORELL_MIX_SSE2)
  if (volume_divisor == UNITY_VOLUME_DIVISOR) return convert_block_at_unity(mix, out);
#endif
  uint32_t left_sum = 0;
  uint32_t right_sum = 0;
  for (uint32_t k = 0; k < BLOCK_FRAMES; ++k) {
    const int32_t left = scale(round_and_clamp(mix[k].left), volume_divisor);
    const int32_t right = scale(round_and_clamp(mix[k].right), volume_divisor);
    out[2 * k] = static_cast<int16_t>(left);
    out[2 * k + 1] = static_cast<int16_t>(right);
    left_sum += static_cast<uint32_t>(std::abs(left));
    right_sum += static_cast<uint32_t>(std::abs(right));
  }
  return levels_word(left_sum, right_sum);
}
