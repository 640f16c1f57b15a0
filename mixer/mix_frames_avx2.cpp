// The steady and ramp loops four frames wide. Only these functions are built for AVX2 (target
// attributes, not a flag for the file), so nothing else in the program can end up needing it.
// Lane by lane they give the bits of the single-frame loop: its IEEE double operations in its
// order, or, where a step of it is exact (the interpolation, a ramp's factor sums), the exact
// value by a shorter way; AVX2 has no fused multiply-add, so none can creep in.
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
// The frames one vector of 16-bit values holds, and the near loops' windows: one of them for a
// voice slower than two frames a frame, two up to four frames a frame.
constexpr int32_t TABLE_FRAMES = 8;
constexpr uint64_t NARROW_STEP_LIMIT = uint64_t{2} << 32;
constexpr uint64_t WIDE_STEP_LIMIT = uint64_t{4} << 32;
// Moves an index's bit for the second table (8) into the sign bit that the blend reads.
constexpr int UPPER_TABLE_SHIFT = 28;
// _mm256_shuffle_epi32 selector: the high word of each 64-bit lane into both of its words.
constexpr int HIGH_WORDS = 0xF5;
// An integer of magnitude below 2^51 added to the bits of 1.5 * 2^52 gives the bits of that
// double plus the integer: the conversion of 64-bit integers that AVX2 lacks.
constexpr int64_t DOUBLE_MAGIC_BITS = 0x4338000000000000;
constexpr double DOUBLE_MAGIC = 0x1.8p52;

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
// the sample pairs read one frame at a time: what a voice of four frames a frame or more runs
// on.
struct FourFrames {
  static constexpr double VALUE_SCALE = 1.0;  // next_scaled() gives the values themselves
  static constexpr bool READS_NEAR = false;   // frames past a segment's end may be far off

  const int16_t* data;
  uint64_t position;
  uint64_t delta;
  // The fractions are the low words of the positions, so they advance by the delta's low
  // word, wrapping as the carry goes into the frame number.
  __m128i fractions;
  __m128i fraction_step;

  __attribute__((target("avx2")))
  FourFrames(const int16_t* samples, uint64_t start, uint64_t step, bool /*backward*/)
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

  __attribute__((target("avx2"))) __m256d next_scaled() { return next(); }
};

// The same values for a voice moving by less than two frames a frame, either way: the eight
// frames around the four are read as one vector and each frame's pair picked out of it.
// The interpolation is exact in double precision (a 31-bit weight times a 17-bit difference,
// added to a 16-bit value, needs 48 bits), so it is done in 64-bit integers, times 2^32,
// and converted once; the factors are scaled down by the same power of two, which rounds
// the products exactly as before. The values come in the order (x0, x2, x1, x3), so that
// duplicating them for both sides stays within the 128-bit lanes.
template <int32_t WINDOW>
struct FourFramesNear {
  static constexpr double VALUE_SCALE = 0x1p32;  // next_scaled() gives the values times this
  static constexpr bool READS_NEAR = true;       // reads only the window, within the padding

  const int16_t* data;
  uint64_t position;  // the first of the four
  uint64_t delta;
  int32_t window_start;  // first frame of the window, from the first frame of the four
  // The four positions (32.32) in the order of the values, one per 64-bit lane: they move by
  // one addition, and their high words give the frames.
  __m256i positions;
  __m256i position_step;
  // Added to (frame, frame) in each 64-bit lane: the window index of the pair (a, b).
  __m256i pair_offsets;

  __attribute__((target("avx2")))
  FourFramesNear(const int16_t* samples, uint64_t start, uint64_t step, bool backward)
      : data(samples), position(start), delta(step), window_start(backward ? 2 - WINDOW : 0) {
    const uint64_t p1 = start + step, p2 = p1 + step, p3 = p2 + step;
    positions = _mm256_set_epi64x(static_cast<int64_t>(p3), static_cast<int64_t>(p1),
                                  static_cast<int64_t>(p2), static_cast<int64_t>(start));
    position_step = _mm256_set1_epi64x(static_cast<int64_t>(FRAMES_PER_STEP * step));
    const __m256i pair = _mm256_set_epi32(1, 0, 1, 0, 1, 0, 1, 0);
    pair_offsets = _mm256_sub_epi32(pair, _mm256_set1_epi32(window_start));
  }

  // The next four values times VALUE_SCALE.
  __attribute__((target("avx2"))) __m256d next_scaled() {
    const int16_t* from = data + cursor_frame(position) + window_start;
    const __m256i window =
        _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    // (frame, frame) in each 64-bit lane; the first frame, lane 0's, is the window's origin.
    const __m256i frames = _mm256_shuffle_epi32(positions, HIGH_WORDS);
    const __m256i first = _mm256_broadcastd_epi32(_mm256_castsi256_si128(frames));
    const __m256i index = _mm256_add_epi32(_mm256_sub_epi32(frames, first), pair_offsets);
    // Each 64-bit lane: a in the low word, b in the high one, both sign-extended. The
    // permutation reads an index's low three bits; a window of two vectors picks by the next.
    __m256i pairs = _mm256_permutevar8x32_epi32(window, index);
    if constexpr (WINDOW == 2 * TABLE_FRAMES) {
      const __m256i upper = _mm256_cvtepi16_epi32(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + TABLE_FRAMES)));
      pairs = _mm256_castps_si256(
          _mm256_blendv_ps(_mm256_castsi256_ps(pairs),
                           _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(upper, index)),
                           _mm256_castsi256_ps(_mm256_slli_epi32(index, UPPER_TABLE_SHIFT))));
    }
    const __m256i difference = _mm256_sub_epi64(_mm256_srli_epi64(pairs, 32), pairs);
    // Half the fraction times b - a, from the low words of both.
    const __m256i product = _mm256_mul_epi32(_mm256_srli_epi32(positions, 1), difference);
    // a * 2^32 + 2 * product, offset so that its bits read as a double of 1.5 * 2^52 more.
    const __m256i scaled =
        _mm256_add_epi64(_mm256_add_epi64(_mm256_slli_epi64(pairs, 32), product),
                         _mm256_add_epi64(product, _mm256_set1_epi64x(DOUBLE_MAGIC_BITS)));
    positions = _mm256_add_epi64(positions, position_step);
    position += FRAMES_PER_STEP * delta;
    return _mm256_sub_pd(_mm256_castsi256_pd(scaled), _mm256_set1_pd(DOUBLE_MAGIC));
  }

  __attribute__((target("avx2"))) __m256d next() {
    return _mm256_mul_pd(next_scaled(), _mm256_set1_pd(1.0 / VALUE_SCALE));
  }
};

using NarrowWindow = FourFramesNear<TABLE_FRAMES>;
using WideWindow = FourFramesNear<2 * TABLE_FRAMES>;

// Adds x (one value per frame, for both sides) times the (left, right) factors to two frames.
__attribute__((target("avx2"))) inline void add_to_two_frames(MixFrame* out, __m256d x,
                                                              __m256d factors) {
  float* at = &out->left;
  const __m256d sum = _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(at)), _mm256_mul_pd(x, factors));
  _mm_storeu_ps(at, _mm256_cvtpd_ps(sum));
}

// The steady loop over any of the feeders, or a ramp whose sums are exact (ramp_sums_exact),
// so that each frame's factors come from the first ones and the increments in any order;
// `Frames::next_scaled()` gives the values of four frames in the order (x0, x2, x1, x3) when
// `SHUFFLED`, else in their own.
template <typename Frames, bool SHUFFLED, bool RAMP>
__attribute__((target("avx2"))) inline void quad_mix(MixFrame* out, uint32_t frames,
                                                     const int16_t* data, FrameCursor& cursor,
                                                     double& left_factor, double& right_factor,
                                                     double left_increment,
                                                     double right_increment) {
  const uint64_t origin = steady_origin(cursor);
  const uint64_t delta = steady_delta(cursor);
  Frames four(data, origin, delta, cursor.backward);
  // Scaling by a power of two is exact, and the products stay far from the range's ends, so
  // they round as the unscaled ones do.
  constexpr double SCALE = 1.0 / Frames::VALUE_SCALE;
  // The factors of frames 0, 1 and 2, 3 of the four, (left, right) each: the first frame's
  // plus k increments, which ramp_sums_exact has found exact, as is the scaling.
  const __m256d first_frame = _mm256_set_pd(right_factor * SCALE, left_factor * SCALE,
                                            right_factor * SCALE, left_factor * SCALE);
  const __m256d increment = _mm256_set_pd(right_increment * SCALE, left_increment * SCALE,
                                          right_increment * SCALE, left_increment * SCALE);
  __m256d first_factors = first_frame;
  __m256d second_factors = first_frame;
  if constexpr (RAMP) {
    first_factors = _mm256_add_pd(first_frame, _mm256_mul_pd(_mm256_set_pd(1, 1, 0, 0), increment));
    second_factors =
        _mm256_add_pd(first_frame, _mm256_mul_pd(_mm256_set_pd(3, 3, 2, 2), increment));
  }
  const double left_step = FRAMES_PER_STEP * left_increment * SCALE;
  const double right_step = FRAMES_PER_STEP * right_increment * SCALE;
  const __m256d factor_step = _mm256_set_pd(right_step, left_step, right_step, left_step);
  const auto add_four = [&](MixFrame * at, __m256d x) __attribute__((target("avx2"))) {
    if constexpr (SHUFFLED) {
      add_to_two_frames(at, _mm256_unpacklo_pd(x, x), first_factors);
      add_to_two_frames(at + 2, _mm256_unpackhi_pd(x, x), second_factors);
    } else {
      add_to_two_frames(at, _mm256_permute4x64_pd(x, FIRST_PAIR), first_factors);
      add_to_two_frames(at + 2, _mm256_permute4x64_pd(x, SECOND_PAIR), second_factors);
    }
  };
  MixFrame* at = out;
  MixFrame* const last = out + frames;
  for (; last - at >= FRAMES_PER_STEP; at += FRAMES_PER_STEP) {
    add_four(at, four.next_scaled());
    if constexpr (RAMP) {
      first_factors = _mm256_add_pd(first_factors, factor_step);
      second_factors = _mm256_add_pd(second_factors, factor_step);
    }
  }
  const size_t left_over = static_cast<size_t>(last - at);
  if (Frames::READS_NEAR && left_over != 0) {
    // The last few frames through the same vectors, by way of a copy: the frames after the
    // segment's end lie in the window or the padding and are read, never written.
    MixFrame copy[FRAMES_PER_STEP] = {};
    std::memcpy(copy, at, left_over * sizeof(MixFrame));
    add_four(copy, four.next_scaled());
    std::memcpy(at, copy, left_over * sizeof(MixFrame));
  } else {
    mix_frames_tail(out, static_cast<uint32_t>(at - out), frames, data, four.position, delta,
                    left_factor, right_factor, left_increment, right_increment);
  }
  cursor.position = origin + frames * delta;
  if constexpr (RAMP) {
    left_factor += frames * left_increment;
    right_factor += frames * right_increment;
  }
}

// Any ramp: the factors go one frame after the other, each sum rounded as in the single-frame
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
              steady_delta(cursor), cursor.backward);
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
  if (cursor.step < NARROW_STEP_LIMIT) {
    quad_mix<NarrowWindow, true, false>(out, frames, data, cursor, left_factor, right_factor, 0.0,
                                        0.0);
  } else if (cursor.step < WIDE_STEP_LIMIT) {
    quad_mix<WideWindow, true, false>(out, frames, data, cursor, left_factor, right_factor, 0.0,
                                      0.0);
  } else {
    quad_mix<FourFrames, false, false>(out, frames, data, cursor, left_factor, right_factor, 0.0,
                                       0.0);
  }
}

__attribute__((target("avx2"))) void mix_frames_ramp_quad(MixFrame* out, uint32_t frames,
                                                          const int16_t* data, FrameCursor& cursor,
                                                          double& left_factor, double& right_factor,
                                                          double left_increment,
                                                          double right_increment) {
  if (frames == 0) return;
  const bool exact =
      ramp_sums_exact(left_factor, right_factor, left_increment, right_increment, frames);
  if (exact && cursor.step < NARROW_STEP_LIMIT) {
    quad_mix<NarrowWindow, true, true>(out, frames, data, cursor, left_factor, right_factor,
                                       left_increment, right_increment);
  } else if (exact && cursor.step < WIDE_STEP_LIMIT) {
    quad_mix<WideWindow, true, true>(out, frames, data, cursor, left_factor, right_factor,
                                     left_increment, right_increment);
  } else if (exact) {
    quad_mix<FourFrames, false, true>(out, frames, data, cursor, left_factor, right_factor,
                                      left_increment, right_increment);
  } else if (cursor.step < NARROW_STEP_LIMIT) {
    quad_ramp<NarrowWindow, true>(out, frames, data, cursor, left_factor, right_factor,
                                  left_increment, right_increment);
  } else {
    quad_ramp<FourFrames, false>(out, frames, data, cursor, left_factor, right_factor,
                                 left_increment, right_increment);
  }
}

#endif
