// The steady and ramp loops eight frames wide on 512-bit vectors. Only these functions are built
// for AVX-512 (target attributes), and they are called only where the processor has F, DQ and VL.
// Lane by lane they give the bits of the single-frame loop: its IEEE double operations in its
// order, or, where a step of it is exact (the interpolation, a ramp's factor sums), the exact
// value by a shorter way; the build turns off contraction, so no fused multiply-add creeps in.
#include "mixer/mix_frames.h"

#if defined(VANTORELL_MIX_AVX512)

// GCC 12 takes the deliberately undefined vectors inside its own AVX-512 intrinsics (casts,
// conversions) for uninitialised variables.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#define VANTORELL_AVX512 __attribute__((target("avx512f,avx512dq,avx512vl")))

namespace {

constexpr int SAMPLE_BITS = 16;
constexpr int FRAMES_PER_STEP = 8;
// The frames one 16-lane table holds, and the near loops' windows: one table for a voice
// slower than two frames a frame (7 steps and the next frame span at most 16 frames), two up to
// four frames a frame (at most 30).
constexpr int TABLE_FRAMES = 16;
constexpr uint64_t NARROW_STEP_LIMIT = uint64_t{2} << 32;
constexpr uint64_t WIDE_STEP_LIMIT = uint64_t{4} << 32;
// _mm512_shuffle_epi32 selectors: the high word of each 64-bit lane into both of its words;
// the two words of each 64-bit lane swapped.
constexpr _MM_PERM_ENUM HIGH_WORDS = static_cast<_MM_PERM_ENUM>(0xF5);
constexpr _MM_PERM_ENUM SWAPPED_WORDS = static_cast<_MM_PERM_ENUM>(0xB1);
constexpr int64_t HIGH_WORD_MASK = static_cast<int64_t>(0xFFFFFFFF00000000);

inline int32_t low_word(uint64_t value) {
  return static_cast<int32_t>(value);
}

// The values of eight frames come in the order (x0, x4, x1, x5, x2, x6, x3, x7), so that
// duplicating them for both sides stays within the 128-bit lanes: the low elements of the
// lanes are frames 0..3, the high ones 4..7.
constexpr int VALUE_ORDER[FRAMES_PER_STEP] = {0, 4, 1, 5, 2, 6, 3, 7};

// The interpolated values of eight frames at a time, the position moving by a constant delta,
// each frame's pair gathered: any voice.
// The low and high words of the eight positions advance as 32-bit lanes, the carry out of the
// low words going into the high ones.
struct EightFramesGathered {
  static constexpr double VALUE_SCALE = 1.0;  // next_scaled() gives the values themselves
  static constexpr bool READS_NEAR = false;   // frames past a segment's end may be far off

  const int16_t* data;
  uint64_t position;  // the first of the eight
  uint64_t delta;
  __m256i fractions;
  __m256i frames;
  __m256i fraction_step;
  __m256i frame_step;

  VANTORELL_AVX512 EightFramesGathered(const int16_t* samples, uint64_t start, uint64_t step,
                                       bool /*backward*/)
      : data(samples), position(start), delta(step) {
    alignas(32) int32_t low[FRAMES_PER_STEP];
    alignas(32) int32_t high[FRAMES_PER_STEP];
    for (int lane = 0; lane < FRAMES_PER_STEP; ++lane) {
      const uint64_t at = start + static_cast<uint64_t>(VALUE_ORDER[lane]) * step;
      low[lane] = low_word(at);
      high[lane] = cursor_frame(at);
    }
    fractions = _mm256_load_si256(reinterpret_cast<const __m256i*>(low));
    frames = _mm256_load_si256(reinterpret_cast<const __m256i*>(high));
    fraction_step = _mm256_set1_epi32(low_word(FRAMES_PER_STEP * step));
    frame_step = _mm256_set1_epi32(cursor_frame(FRAMES_PER_STEP * step));
  }

  VANTORELL_AVX512 __m512d next_scaled() {
    // The first frame in the low half of the word.
    const __m256i pairs =
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(data), frames, sizeof(int16_t));
    const __m256i a = _mm256_srai_epi32(_mm256_slli_epi32(pairs, SAMPLE_BITS), SAMPLE_BITS);
    const __m256i b = _mm256_srai_epi32(pairs, SAMPLE_BITS);
    const __m512d weight = _mm512_mul_pd(_mm512_cvtepi32_pd(_mm256_srli_epi32(fractions, 1)),
                                         _mm512_set1_pd(WEIGHT_UNIT));
    const __m512d x = _mm512_add_pd(
        _mm512_cvtepi32_pd(a), _mm512_mul_pd(weight, _mm512_cvtepi32_pd(_mm256_sub_epi32(b, a))));
    const __m256i advanced = _mm256_add_epi32(fractions, fraction_step);
    const __mmask8 carry = _mm256_cmplt_epu32_mask(advanced, fractions);
    const __m256i moved = _mm256_add_epi32(frames, frame_step);
    frames = _mm256_mask_add_epi32(moved, carry, moved, _mm256_set1_epi32(1));
    fractions = advanced;
    position += FRAMES_PER_STEP * delta;
    return x;
  }
};

// The same values for a voice slower than four frames a frame: the WINDOW frames around the
// eight are read as one window, from the first frame on forward, ending just after it backward
// (the padding around the sound covers both), and each frame's pair picked out of it. The
// interpolation is exact in double precision (a 31-bit weight times a 17-bit difference, added
// to a 16-bit value, needs 48 bits), so it is done in 64-bit integers, times 2^32, and
// converted once; the factors are scaled down by the same power of two, which rounds the
// products exactly as before.
template <int WINDOW>
struct EightFramesNear {
  static constexpr double VALUE_SCALE = 0x1p32;  // next_scaled() gives the values times this
  static constexpr bool READS_NEAR = true;       // reads only the window, within the padding

  const int16_t* data;
  uint64_t position;  // the first of the eight
  uint64_t delta;
  int32_t window_start;  // first frame of the window, from the first frame of the eight
  // The eight positions (32.32) in VALUE_ORDER, one per 64-bit lane: they move by one
  // addition, and their high words give the frames.
  __m512i positions;
  __m512i position_step;
  // Added to (frame, frame) in each 64-bit lane: the window index of the pair (a, b).
  __m512i pair_offsets;

  VANTORELL_AVX512 EightFramesNear(const int16_t* samples, uint64_t start, uint64_t step,
                                   bool backward)
      : data(samples), position(start), delta(step), window_start(backward ? 2 - WINDOW : 0) {
    // Unaligned loads: MinGW-w64's GCC does not align the stack beyond 16 bytes.
    uint64_t lanes[FRAMES_PER_STEP];
    for (int lane = 0; lane < FRAMES_PER_STEP; ++lane) {
      lanes[lane] = start + static_cast<uint64_t>(VALUE_ORDER[lane]) * step;
    }
    positions = _mm512_loadu_si512(lanes);
    position_step = _mm512_set1_epi64(static_cast<int64_t>(FRAMES_PER_STEP * step));
    const __m512i pair = _mm512_set_epi32(1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0);
    pair_offsets = _mm512_sub_epi32(pair, _mm512_set1_epi32(window_start));
  }

  // The next eight values times VALUE_SCALE.
  VANTORELL_AVX512 __m512d next_scaled() {
    const int16_t* from = data + cursor_frame(position) + window_start;
    const __m512i low =
        _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    // (frame, frame) in each 64-bit lane; the first frame, lane 0's, is the window's origin.
    const __m512i frames = _mm512_shuffle_epi32(positions, HIGH_WORDS);
    const __m512i first = _mm512_broadcastd_epi32(_mm512_castsi512_si128(frames));
    const __m512i index = _mm512_add_epi32(_mm512_sub_epi32(frames, first), pair_offsets);
    // Each 64-bit lane: a in the low word, b in the high one, both sign-extended.
    __m512i pairs;
    if constexpr (WINDOW == TABLE_FRAMES) {
      pairs = _mm512_permutexvar_epi32(index, low);
    } else {
      const __m512i high = _mm512_cvtepi16_epi32(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + TABLE_FRAMES)));
      pairs = _mm512_permutex2var_epi32(low, index, high);
    }
    // b - a in the low word and a * 2^32 by in-lane word moves, which the processor has more
    // pipes for than for 64-bit shifts.
    const __m512i swapped = _mm512_shuffle_epi32(pairs, SWAPPED_WORDS);
    const __m512i difference = _mm512_sub_epi32(swapped, pairs);
    const __m512i a_high = _mm512_and_si512(swapped, _mm512_set1_epi64(HIGH_WORD_MASK));
    // Half the fraction times b - a, from the low words of both.
    const __m512i product = _mm512_mul_epi32(_mm512_srli_epi32(positions, 1), difference);
    const __m512i scaled = _mm512_add_epi64(_mm512_add_epi64(a_high, product), product);
    positions = _mm512_add_epi64(positions, position_step);
    position += FRAMES_PER_STEP * delta;
    return _mm512_cvtepi64_pd(scaled);
  }
};

using NarrowWindow = EightFramesNear<TABLE_FRAMES>;
using WideWindow = EightFramesNear<2 * TABLE_FRAMES>;

// Adds x (one value per frame, for both sides) times the (left, right) factors to four frames.
VANTORELL_AVX512 inline void add_to_four_frames(MixFrame* out, __m512d x, __m512d factors) {
  float* at = &out->left;
  const __m512d sum =
      _mm512_add_pd(_mm512_cvtps_pd(_mm256_loadu_ps(at)), _mm512_mul_pd(x, factors));
  _mm256_storeu_ps(at, _mm512_cvtpd_ps(sum));
}

// The same for the first `frames` (0..4) of the four frames; nothing else is read or written.
VANTORELL_AVX512 inline void add_to_some_frames(MixFrame* out, uint32_t frames, __m512d x,
                                                __m512d factors) {
  float* at = &out->left;
  const __mmask8 floats = static_cast<__mmask8>((1u << (2 * frames)) - 1);
  const __m512d sum =
      _mm512_add_pd(_mm512_cvtps_pd(_mm256_maskz_loadu_ps(floats, at)), _mm512_mul_pd(x, factors));
  _mm256_mask_storeu_ps(at, floats, _mm512_cvtpd_ps(sum));
}

// The steady loop over either feeder, or a ramp whose sums are exact (ramp_sums_exact), so
// that each frame's factors come from the first ones and the increments in any order.
template <typename Frames, bool RAMP>
VANTORELL_AVX512 inline void octo_mix(MixFrame* out, uint32_t frames, const int16_t* data,
                                      FrameCursor& cursor, double& left_factor,
                                      double& right_factor, double left_increment,
                                      double right_increment) {
  const uint64_t origin = steady_origin(cursor);
  const uint64_t delta = steady_delta(cursor);
  Frames eight(data, origin, delta, cursor.backward);
  // Scaling by a power of two is exact, and the products stay far from the range's ends, so
  // they round as the unscaled ones do.
  constexpr double SCALE = 1.0 / Frames::VALUE_SCALE;
  // The factors of frames 0..3 and 4..7 of the eight, (left, right) each: the first frame's
  // plus k increments, which ramp_sums_exact has found exact, as is the scaling.
  const double left_first = left_factor * SCALE, right_first = right_factor * SCALE;
  const double left_more = left_increment * SCALE, right_more = right_increment * SCALE;
  const __m512d first_frame = _mm512_set_pd(right_first, left_first, right_first, left_first,
                                            right_first, left_first, right_first, left_first);
  const __m512d increment = _mm512_set_pd(right_more, left_more, right_more, left_more, right_more,
                                          left_more, right_more, left_more);
  __m512d first_factors = first_frame;
  __m512d second_factors = first_frame;
  if constexpr (RAMP) {
    first_factors =
        _mm512_add_pd(first_frame, _mm512_mul_pd(_mm512_set_pd(3, 3, 2, 2, 1, 1, 0, 0), increment));
    second_factors =
        _mm512_add_pd(first_frame, _mm512_mul_pd(_mm512_set_pd(7, 7, 6, 6, 5, 5, 4, 4), increment));
  }
  const double left_step = FRAMES_PER_STEP * left_increment * SCALE;
  const double right_step = FRAMES_PER_STEP * right_increment * SCALE;
  const __m512d factor_step = _mm512_set_pd(right_step, left_step, right_step, left_step,
                                            right_step, left_step, right_step, left_step);
  MixFrame* at = out;
  MixFrame* const last = out + frames;
  for (; last - at >= FRAMES_PER_STEP; at += FRAMES_PER_STEP) {
    const __m512d x = eight.next_scaled();
    add_to_four_frames(at, _mm512_unpacklo_pd(x, x), first_factors);
    add_to_four_frames(at + 4, _mm512_unpackhi_pd(x, x), second_factors);
    if constexpr (RAMP) {
      first_factors = _mm512_add_pd(first_factors, factor_step);
      second_factors = _mm512_add_pd(second_factors, factor_step);
    }
  }
  const uint32_t left_over = static_cast<uint32_t>(last - at);
  if (Frames::READS_NEAR && left_over != 0) {
    // The last few frames through the same vectors, masked: the frames after the segment's
    // end lie in the window or the padding and are read, never written.
    const __m512d x = eight.next_scaled();
    const uint32_t first = left_over < 4 ? left_over : 4;
    add_to_some_frames(at, first, _mm512_unpacklo_pd(x, x), first_factors);
    add_to_some_frames(at + 4, left_over - first, _mm512_unpackhi_pd(x, x), second_factors);
  } else {
    mix_frames_tail(out, static_cast<uint32_t>(at - out), frames, data, eight.position, delta,
                    left_factor, right_factor, left_increment, right_increment);
  }
  cursor.position = origin + frames * delta;
  if constexpr (RAMP) {
    left_factor += frames * left_increment;
    right_factor += frames * right_increment;
  }
}

}  // namespace

VANTORELL_AVX512 void mix_frames_octo(MixFrame* out, uint32_t frames, const int16_t* data,
                                      FrameCursor& cursor, double left_factor,
                                      double right_factor) {
  if (frames == 0) return;
  if (cursor.step < NARROW_STEP_LIMIT) {
    octo_mix<NarrowWindow, false>(out, frames, data, cursor, left_factor, right_factor, 0.0, 0.0);
  } else if (cursor.step < WIDE_STEP_LIMIT) {
    octo_mix<WideWindow, false>(out, frames, data, cursor, left_factor, right_factor, 0.0, 0.0);
  } else {
    octo_mix<EightFramesGathered, false>(out, frames, data, cursor, left_factor, right_factor, 0.0,
                                         0.0);
  }
}

VANTORELL_AVX512 void mix_frames_ramp_octo(MixFrame* out, uint32_t frames, const int16_t* data,
                                           FrameCursor& cursor, double& left_factor,
                                           double& right_factor, double left_increment,
                                           double right_increment) {
  if (frames == 0) return;
  if (!ramp_sums_exact(left_factor, right_factor, left_increment, right_increment, frames)) {
    mix_frames_ramp_quad(out, frames, data, cursor, left_factor, right_factor, left_increment,
                         right_increment);
  } else if (cursor.step < NARROW_STEP_LIMIT) {
    octo_mix<NarrowWindow, true>(out, frames, data, cursor, left_factor, right_factor,
                                 left_increment, right_increment);
  } else if (cursor.step < WIDE_STEP_LIMIT) {
    octo_mix<WideWindow, true>(out, frames, data, cursor, left_factor, right_factor, left_increment,
                               right_increment);
  } else {
    octo_mix<EightFramesGathered, true>(out, frames, data, cursor, left_factor, right_factor,
                                        left_increment, right_increment);
  }
}

#endif
