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

// The interpolated values of four frames at a time, the position moving by a constant delta,
// the sample pairs read one frame at a time: what a backward or fast voice runs on.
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

// The same values for a voice moving forward by less than two frames a frame: the eight frames
// from the first one's on are read as one vector and the pairs picked out of it. The values
// come in the order (x0, x2, x1, x3), so that duplicating them for both sides stays within
// the 128-bit lanes.
struct FourFramesNear {
  const int16_t* data;
  uint64_t position;
  uint64_t delta;
  // Low and high words of the four positions, in the order of the values.
  __m128i fractions;
  __m128i frames;
  __m128i fraction_step;
  __m128i frame_step;

  __attribute__((target("avx2")))
  FourFramesNear(const int16_t* samples, uint64_t start, uint64_t step)
      : data(samples), position(start), delta(step) {
    const uint64_t p1 = start + step, p2 = p1 + step, p3 = p2 + step;
    fractions = _mm_set_epi32(low_word(p3), low_word(p1), low_word(p2), low_word(start));
    frames =
        _mm_set_epi32(cursor_frame(p3), cursor_frame(p1), cursor_frame(p2), cursor_frame(start));
    fraction_step = _mm_set1_epi32(low_word(FRAMES_PER_STEP * step));
    frame_step = _mm_set1_epi32(cursor_frame(FRAMES_PER_STEP * step));
  }

  __attribute__((target("avx2"))) __m256d next() {
    // data[first .. first + 7]; the first frame is the lowest, the others at most 6 after it.
    const __m256i window = _mm256_cvtepi16_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + cursor_frame(position))));
    const __m128i offsets = _mm_sub_epi32(frames, _mm_shuffle_epi32(frames, 0));
    const __m128i a = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(window, _mm256_castsi128_si256(offsets)));
    const __m128i b = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        window, _mm256_castsi128_si256(_mm_add_epi32(offsets, _mm_set1_epi32(1)))));
    const __m256d weight = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_srli_epi32(fractions, 1)),
                                         _mm256_set1_pd(WEIGHT_UNIT));
    // The next positions: the low words wrap, and the carry (-1 where a word wrapped) goes
    // into the frames.
    const __m128i sign = _mm_set1_epi32(INT32_MIN);
    const __m128i advanced = _mm_add_epi32(fractions, fraction_step);
    const __m128i carry =
        _mm_cmpgt_epi32(_mm_xor_si128(fractions, sign), _mm_xor_si128(advanced, sign));
    fractions = advanced;
    frames = _mm_sub_epi32(_mm_add_epi32(frames, frame_step), carry);
    position += FRAMES_PER_STEP * delta;
    return _mm256_add_pd(_mm256_cvtepi32_pd(a),
                         _mm256_mul_pd(weight, _mm256_cvtepi32_pd(_mm_sub_epi32(b, a))));
  }
};

// Whether a steady run may read its frames through FourFramesNear.
inline bool near_frames(const FrameCursor& cursor) {
  return !cursor.backward && cursor.step < (uint64_t{2} << 32);
}

// Adds x (one value per frame, for both sides) times the (left, right) factors to two frames.
__attribute__((target("avx2"))) inline void add_to_two_frames(MixFrame* out, __m256d x,
                                                              __m256d factors) {
  float* at = &out->left;
  const __m256d sum = _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(at)), _mm256_mul_pd(x, factors));
  _mm_storeu_ps(at, _mm256_cvtpd_ps(sum));
}

// The steady loop over any of the feeders; `Frames::next()` gives the values of four frames
// in the order (x0, x2, x1, x3) when `SHUFFLED`, else in their own.
template <typename Frames, bool SHUFFLED>
__attribute__((target("avx2"))) inline void quad_steady(MixFrame* out, uint32_t frames,
                                                        const int16_t* data, FrameCursor& cursor,
                                                        double left_factor, double right_factor) {
  mix_frame(out[0], data, cursor.position, left_factor, right_factor);
  Frames four(data, cursor_advance(cursor.position, cursor.step, cursor.backward),
              steady_delta(cursor));
  const __m256d factors = _mm256_set_pd(right_factor, left_factor, right_factor, left_factor);
  MixFrame* at = out + 1;
  MixFrame* const last = out + frames;
  for (; last - at >= FRAMES_PER_STEP; at += FRAMES_PER_STEP) {
    const __m256d x = four.next();
    if constexpr (SHUFFLED) {
      add_to_two_frames(at, _mm256_unpacklo_pd(x, x), factors);
      add_to_two_frames(at + 2, _mm256_unpackhi_pd(x, x), factors);
    } else {
      add_to_two_frames(at, _mm256_permute4x64_pd(x, FIRST_PAIR), factors);
      add_to_two_frames(at + 2, _mm256_permute4x64_pd(x, SECOND_PAIR), factors);
    }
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
template <typename Frames, bool SHUFFLED>
__attribute__((target("avx2"))) inline void quad_ramp(MixFrame* out, uint32_t frames,
                                                      const int16_t* data, FrameCursor& cursor,
                                                      double& left_factor, double& right_factor,
                                                      double left_increment,
                                                      double right_increment) {
  __m128d factors = _mm_set_pd(right_factor, left_factor);
  const __m128d increments = _mm_set_pd(right_increment, left_increment);
  add_to_frame(out[0], _mm_set1_pd(interpolated(data, cursor.position)), factors);
  factors = _mm_add_pd(factors, increments);
  Frames four(data, cursor_advance(cursor.position, cursor.step, cursor.backward),
              steady_delta(cursor));
  MixFrame* at = out + 1;
  MixFrame* const last = out + frames;
  for (; last - at >= FRAMES_PER_STEP; at += FRAMES_PER_STEP) {
    const __m256d x = four.next();
    const __m128d second = _mm_add_pd(factors, increments);
    const __m128d third = _mm_add_pd(second, increments);
    const __m128d fourth = _mm_add_pd(third, increments);
    if constexpr (SHUFFLED) {
      add_to_two_frames(at, _mm256_unpacklo_pd(x, x), _mm256_set_m128d(second, factors));
      add_to_two_frames(at + 2, _mm256_unpackhi_pd(x, x), _mm256_set_m128d(fourth, third));
    } else {
      add_to_two_frames(at, _mm256_permute4x64_pd(x, FIRST_PAIR),
                        _mm256_set_m128d(second, factors));
      add_to_two_frames(at + 2, _mm256_permute4x64_pd(x, SECOND_PAIR),
                        _mm256_set_m128d(fourth, third));
    }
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

}  // namespace

__attribute__((target("avx2"))) void mix_frames_quad(MixFrame* out, uint32_t frames,
                                                     const int16_t* data, FrameCursor& cursor,
                                                     double left_factor, double right_factor) {
  if (frames == 0) return;
  if (near_frames(cursor)) {
    quad_steady<FourFramesNear, true>(out, frames, data, cursor, left_factor, right_factor);
  } else {
    quad_steady<FourFrames, false>(out, frames, data, cursor, left_factor, right_factor);
  }
}

__attribute__((target("avx2"))) void mix_frames_ramp_quad(MixFrame* out, uint32_t frames,
                                                          const int16_t* data, FrameCursor& cursor,
                                                          double& left_factor, double& right_factor,
                                                          double left_increment,
                                                          double right_increment) {
  if (frames == 0) return;
  if (near_frames(cursor)) {
    quad_ramp<FourFramesNear, true>(out, frames, data, cursor, left_factor, right_factor,
                                    left_increment, right_increment);
  } else {
    quad_ramp<FourFrames, false>(out, frames, data, cursor, left_factor, right_factor,
                                 left_increment, right_increment);
  }
}

#endif
