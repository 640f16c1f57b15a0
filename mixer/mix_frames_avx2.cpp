// The steady and ramp loops four frames wide. Only these functions are built for AVX2 (target
// attributes, not a flag for the file), so nothing else in the program can end up needing it.
// Lane by lane they make the same IEEE double operations as the single-frame loop, in the same
// order; AVX2 has no fused multiply-add, so none can creep in.
#include "mixer/mix_frames.h"

#if defined(VANTORELL_MIX_AVX2)

#include <immintrin.h>

#include <cstring>

namespace {

constexpr int SAMPLE_BITS = 16;
// _mm256_permute4x64_pd selectors: (x0, x0, x1, x1) and (x2, x2, x3, x3).
constexpr int FIRST_PAIR = 0x50;
constexpr int SECOND_PAIR = 0xFA;
constexpr int FRAMES_PER_STEP = 4;

// The frames at and after `position` as one word, the first in the low half (x86 is
// little-endian).
inline int32_t sample_pair(const int16_t* data, uint64_t position) {
  int32_t pair;
  std::memcpy(&pair, data + cursor_frame(position), sizeof pair);
  return pair;
}

inline int32_t low_word(uint64_t value) {
  return static_cast<int32_t>(value);
}

// The interpolated values of four frames at a time, the position moving by a constant delta.
struct FourFrames {
  const int16_t* data;
  uint64_t position;
  uint64_t delta;
  // The fractions are the low words of the positions, so they advance by the delta's low
  // word, wrapping as the carry goes into the frame number.
  __m128i fractions;
  __m128i fraction_step;

  __attribute__((target("avx2"))) FourFrames(const int16_t* samples, uint64_t start, uint64_t step)
      : data(samples), position(start), delta(step) {
    fractions = _mm_set_epi32(low_word(start + 3 * step), low_word(start + 2 * step),
                              low_word(start + step), low_word(start));
    fraction_step = _mm_set1_epi32(low_word(FRAMES_PER_STEP * step));
  }

  // x = a + w * (b - a) of the next four frames, in that order.
  __attribute__((target("avx2"))) __m256d next() {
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
    const __m256d weight =
        _mm256_mul_pd(_mm256_cvtepi32_pd(half_fractions), _mm256_set1_pd(WEIGHT_UNIT));
    return _mm256_add_pd(_mm256_cvtepi32_pd(a),
                         _mm256_mul_pd(weight, _mm256_cvtepi32_pd(_mm_sub_epi32(b, a))));
  }
};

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
  mix_frame(out[0], data, cursor.position, left_factor, right_factor);
  FourFrames four(data, cursor_advance(cursor.position, cursor.step, cursor.backward),
                  steady_delta(cursor));
  const __m256d factors = _mm256_set_pd(right_factor, left_factor, right_factor, left_factor);
  MixFrame* at = out + 1;
  MixFrame* const last = out + frames;
  for (; last - at >= FRAMES_PER_STEP; at += FRAMES_PER_STEP) {
    const __m256d x = four.next();
    add_to_two_frames(at, _mm256_permute4x64_pd(x, FIRST_PAIR), factors);
    add_to_two_frames(at + 2, _mm256_permute4x64_pd(x, SECOND_PAIR), factors);
  }
  uint64_t position = four.position;
  for (; at < last; ++at) {
    mix_frame(*at, data, position, left_factor, right_factor);
    position += four.delta;
  }
  cursor.position = position;
}

// The factors still go one frame after the other, each sum rounded as in the single-frame
// loop; only the sample values and the mix are four frames wide.
__attribute__((target("avx2"))) void mix_frames_ramp_quad(MixFrame* out, uint32_t frames,
                                                          const int16_t* data, FrameCursor& cursor,
                                                          double& left_factor, double& right_factor,
                                                          double left_increment,
                                                          double right_increment) {
  if (frames == 0) return;
  __m128d factors = _mm_set_pd(right_factor, left_factor);
  const __m128d increments = _mm_set_pd(right_increment, left_increment);
  add_to_frame(out[0], _mm_set1_pd(interpolated(data, cursor.position)), factors);
  factors = _mm_add_pd(factors, increments);
  FourFrames four(data, cursor_advance(cursor.position, cursor.step, cursor.backward),
                  steady_delta(cursor));
  MixFrame* at = out + 1;
  MixFrame* const last = out + frames;
  for (; last - at >= FRAMES_PER_STEP; at += FRAMES_PER_STEP) {
    const __m256d x = four.next();
    const __m128d second = _mm_add_pd(factors, increments);
    const __m128d third = _mm_add_pd(second, increments);
    const __m128d fourth = _mm_add_pd(third, increments);
    add_to_two_frames(at, _mm256_permute4x64_pd(x, FIRST_PAIR), _mm256_set_m128d(second, factors));
    add_to_two_frames(at + 2, _mm256_permute4x64_pd(x, SECOND_PAIR),
                      _mm256_set_m128d(fourth, third));
    factors = _mm_add_pd(fourth, increments);
  }
  uint64_t position = four.position;
  for (; at < last; ++at) {
    add_to_frame(*at, _mm_set1_pd(interpolated(data, position)), factors);
    factors = _mm_add_pd(factors, increments);
    position += four.delta;
  }
  cursor.position = position;
  left_factor = _mm_cvtsd_f64(factors);
  right_factor = _mm_cvtsd_f64(_mm_unpackhi_pd(factors, factors));
}

#endif
