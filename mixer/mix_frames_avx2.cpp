// The steady loop four frames wide. Only this function is built for AVX2 (a target attribute,
// not a flag for the file), so nothing else in the program can end up needing it. Lane by lane
// it makes the same IEEE double operations as mix_frame, in the same order; AVX2 has no fused
// multiply-add, so none can creep in.
#include "mixer/mix_frames.h"

#if defined(VANTORELL_MIX_AVX2)

#include <immintrin.h>

#include <cstring>

namespace {

constexpr int SAMPLE_BITS = 16;
// _mm256_permute4x64_pd selectors: (x0, x0, x1, x1) and (x2, x2, x3, x3).
constexpr int FIRST_PAIR = 0x50;
constexpr int SECOND_PAIR = 0xFA;

// The frames at and after `position` as one word, the first in the low half (x86 is
// little-endian).
inline int32_t sample_pair(const int16_t* data, uint64_t position) {
  int32_t pair;
  std::memcpy(&pair, data + cursor_frame(position), sizeof pair);
  return pair;
}

// Adds x (one value per frame, for both sides) times the (left, right) factors to two frames.
__attribute__((target("avx2"))) inline void add_to_two_frames(MixFrame* out, __m256d x,
                                                              __m256d factors) {
  float* at = &out->left;
  const __m256d sum = _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(at)), _mm256_mul_pd(x, factors));
  _mm_storeu_ps(at, _mm256_cvtpd_ps(sum));
}

}  // namespace

__attribute__((target("avx2"))) void mix_frames_quad(MixFrame* out, uint32_t frames,
                                                     const int16_t* data, FrameCursor& cursor,
                                                     double left_factor, double right_factor) {
  if (frames == 0) return;
  uint64_t position = cursor.position;
  mix_frame(out[0], data, position, left_factor, right_factor);
  position = cursor_advance(position, cursor.step, cursor.backward);
  const uint64_t delta = steady_delta(cursor);
  uint32_t k = 1;
  const __m256d factors = _mm256_set_pd(right_factor, left_factor, right_factor, left_factor);
  const __m256d weight_unit = _mm256_set1_pd(WEIGHT_UNIT);
  // The fractions are the low words of the positions, so they advance by the delta's low word,
  // wrapping as the carry goes into the frame number.
  const auto low_word = [](uint64_t value) { return static_cast<int32_t>(value); };
  __m128i fractions = _mm_set_epi32(low_word(position + 3 * delta), low_word(position + 2 * delta),
                                    low_word(position + delta), low_word(position));
  const __m128i fraction_step = _mm_set1_epi32(low_word(4 * delta));
  MixFrame* at = out + k;
  for (MixFrame* const last = out + frames; last - at >= 4; at += 4) {
    const uint64_t p1 = position + delta;
    const uint64_t p2 = p1 + delta;
    const uint64_t p3 = p2 + delta;
    // data[i] in the low half of each word, data[i + 1] in the high half.
    const __m128i pairs = _mm_set_epi32(sample_pair(data, p3), sample_pair(data, p2),
                                        sample_pair(data, p1), sample_pair(data, position));
    const __m128i half_fractions = _mm_srli_epi32(fractions, 1);
    fractions = _mm_add_epi32(fractions, fraction_step);
    position = p3 + delta;
    const __m128i a = _mm_srai_epi32(_mm_slli_epi32(pairs, SAMPLE_BITS), SAMPLE_BITS);
    const __m128i b = _mm_srai_epi32(pairs, SAMPLE_BITS);
    const __m256d weight = _mm256_mul_pd(_mm256_cvtepi32_pd(half_fractions), weight_unit);
    const __m256d x = _mm256_add_pd(_mm256_cvtepi32_pd(a),
                                    _mm256_mul_pd(weight, _mm256_cvtepi32_pd(_mm_sub_epi32(b, a))));
    add_to_two_frames(at, _mm256_permute4x64_pd(x, FIRST_PAIR), factors);
    add_to_two_frames(at + 2, _mm256_permute4x64_pd(x, SECOND_PAIR), factors);
  }
  k = static_cast<uint32_t>(at - out);
  for (; k < frames; ++k) {
    mix_frame(out[k], data, position, left_factor, right_factor);
    position += delta;
  }
  cursor.position = position;
}

#endif
