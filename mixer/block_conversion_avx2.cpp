// The unity conversion eight frames at a time on 256-bit vectors: the same lane operations as
// the SSE2 one (clear NaN, clamp, round to nearest even, pack with saturation), twice as wide.
// Built for AVX2 alone (a target attribute) and called only where the processor has it.
#include "mixer/block_conversion_avx2.h"

#if defined(VANTORELL_MIX_AVX2)

#include <immintrin.h>

#include "mixer/ring_layout.h"

namespace {

constexpr uint32_t FRAMES_PER_STEP = 8;
static_assert(BLOCK_FRAMES % FRAMES_PER_STEP == 0);
constexpr int LANES = 8;
// _mm256_permute4x64_epi64 selector: the packed halves (0, 2, 1, 3) back in frame order.
constexpr int FRAME_ORDER = 0xD8;

// Both sides of four frames rounded and clamped; NaN lanes are cleared to 0 first.
__attribute__((target("avx2"))) __m256i round_and_clamp_eight(const MixFrame* mix) {
  const __m256 value = _mm256_loadu_ps(&mix->left);
  const __m256 numbers = _mm256_and_ps(value, _mm256_cmp_ps(value, value, _CMP_ORD_Q));
  const __m256 clamped =
      _mm256_max_ps(_mm256_min_ps(numbers, _mm256_set1_ps(SAMPLE_MAX)), _mm256_set1_ps(SAMPLE_MIN));
  return _mm256_cvtps_epi32(clamped);
}

}  // namespace

__attribute__((target("avx2"))) void convert_block_at_unity_avx2(const MixFrame* mix, int16_t* out,
                                                                 uint32_t& left_sum,
                                                                 uint32_t& right_sum) {
  __m256i sums = _mm256_setzero_si256();
  for (uint32_t k = 0; k < BLOCK_FRAMES; k += FRAMES_PER_STEP) {
    const __m256i first = round_and_clamp_eight(mix + k);
    const __m256i second = round_and_clamp_eight(mix + k + FRAMES_PER_STEP / 2);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), FRAME_ORDER);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * k), packed);
    sums =
        _mm256_add_epi32(sums, _mm256_add_epi32(_mm256_abs_epi32(first), _mm256_abs_epi32(second)));
  }
  uint32_t lanes[LANES];  // stored unaligned: MinGW-w64's GCC aligns the stack to 16 bytes only
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), sums);
  left_sum = lanes[0] + lanes[2] + lanes[4] + lanes[6];
  right_sum = lanes[1] + lanes[3] + lanes[5] + lanes[7];
}

#endif
