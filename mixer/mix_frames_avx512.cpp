// The steady loop eight frames wide on 512-bit vectors. Only these functions are built for
// AVX-512 (target attributes), and they are called only where the processor has F, DQ and VL.
// Lane by lane they make the same IEEE double operations as the single-frame loop, in the same
// order; the build turns off contraction, so no fused multiply-add creeps in.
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
// The frames read as one window by the near loop: 32 in two 16-lane tables.
constexpr int WINDOW_FRAMES = 32;
constexpr int TABLE_FRAMES = 16;
// A voice slower than this (in frames per frame, either way) has all sixteen frames eight
// of its frames need within one window: 7 steps and the next frame span at most 30 frames.
constexpr uint64_t NEAR_STEP_LIMIT = uint64_t{4} << 32;

inline int32_t low_word(uint64_t value) {
  return static_cast<int32_t>(value);
}

// The values of eight frames come in the order (x0, x4, x1, x5, x2, x6, x3, x7), so that
// duplicating them for both sides stays within the 128-bit lanes: the low elements of the
// lanes are frames 0..3, the high ones 4..7.
constexpr int VALUE_ORDER[FRAMES_PER_STEP] = {0, 4, 1, 5, 2, 6, 3, 7};

// The interpolated values of eight frames at a time, the position moving by a constant delta.
// The low and high words of the eight positions advance as 32-bit lanes, the carry out of the
// low words going into the high ones.
struct EightFrames {
  const int16_t* data;
  uint64_t position;  // the first of the eight
  uint64_t delta;
  __m256i fractions;
  __m256i frames;
  __m256i fraction_step;
  __m256i frame_step;

  VANTORELL_AVX512 EightFrames(const int16_t* samples, uint64_t start, uint64_t step)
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

  VANTORELL_AVX512 void advance() {
    const __m256i advanced = _mm256_add_epi32(fractions, fraction_step);
    const __mmask8 carry = _mm256_cmplt_epu32_mask(advanced, fractions);
    const __m256i moved = _mm256_add_epi32(frames, frame_step);
    frames = _mm256_mask_add_epi32(moved, carry, moved, _mm256_set1_epi32(1));
    fractions = advanced;
    position += FRAMES_PER_STEP * delta;
  }

  // x = a + w * (b - a) from the words a, b of the eight frames.
  VANTORELL_AVX512 __m512d interpolate(__m256i a, __m256i b) const {
    const __m512d weight = _mm512_mul_pd(_mm512_cvtepi32_pd(_mm256_srli_epi32(fractions, 1)),
                                         _mm512_set1_pd(WEIGHT_UNIT));
    return _mm512_add_pd(_mm512_cvtepi32_pd(a),
                         _mm512_mul_pd(weight, _mm512_cvtepi32_pd(_mm256_sub_epi32(b, a))));
  }

  // For a voice slower than NEAR_STEP_LIMIT: the 32 frames around the eight read as one
  // window, from the first frame on forward, ending just after it backward (the padding
  // around the sound covers both), and the pairs picked out of it.
  template <bool BACKWARD>
  VANTORELL_AVX512 __m512d next_near() {
    const int32_t base = cursor_frame(position) - (BACKWARD ? WINDOW_FRAMES - 2 : 0);
    const int16_t* from = data + base;
    const __m512i low =
        _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    const __m512i high = _mm512_cvtepi16_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + TABLE_FRAMES)));
    const __m512i offsets =
        _mm512_castsi256_si512(_mm256_sub_epi32(frames, _mm256_set1_epi32(base)));
    const __m256i a = _mm512_castsi512_si256(_mm512_permutex2var_epi32(low, offsets, high));
    const __m256i b = _mm512_castsi512_si256(
        _mm512_permutex2var_epi32(low, _mm512_add_epi32(offsets, _mm512_set1_epi32(1)), high));
    const __m512d x = interpolate(a, b);
    advance();
    return x;
  }

  // Any voice: each frame's pair gathered, the first frame in the low half of the word.
  VANTORELL_AVX512 __m512d next_gathered() {
    const __m256i pairs =
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(data), frames, sizeof(int16_t));
    const __m256i a = _mm256_srai_epi32(_mm256_slli_epi32(pairs, SAMPLE_BITS), SAMPLE_BITS);
    const __m256i b = _mm256_srai_epi32(pairs, SAMPLE_BITS);
    const __m512d x = interpolate(a, b);
    advance();
    return x;
  }
};

// Adds x (one value per frame, for both sides) times the (left, right) factors to four frames.
VANTORELL_AVX512 inline void add_to_four_frames(MixFrame* out, __m512d x, __m512d factors) {
  float* at = &out->left;
  const __m512d sum =
      _mm512_add_pd(_mm512_cvtps_pd(_mm256_loadu_ps(at)), _mm512_mul_pd(x, factors));
  _mm256_storeu_ps(at, _mm512_cvtpd_ps(sum));
}

enum class Feed { FORWARD_NEAR, BACKWARD_NEAR, GATHERED };

template <Feed FEED>
VANTORELL_AVX512 inline void octo_steady(MixFrame* out, uint32_t frames, const int16_t* data,
                                         FrameCursor& cursor, double left_factor,
                                         double right_factor) {
  mix_frame(out[0], data, cursor.position, left_factor, right_factor);
  EightFrames eight(data, cursor_advance(cursor.position, cursor.step, cursor.backward),
                    steady_delta(cursor));
  const __m512d factors = _mm512_set_pd(right_factor, left_factor, right_factor, left_factor,
                                        right_factor, left_factor, right_factor, left_factor);
  MixFrame* at = out + 1;
  MixFrame* const last = out + frames;
  for (; last - at >= FRAMES_PER_STEP; at += FRAMES_PER_STEP) {
    const __m512d x = FEED == Feed::FORWARD_NEAR    ? eight.next_near<false>()
                      : FEED == Feed::BACKWARD_NEAR ? eight.next_near<true>()
                                                    : eight.next_gathered();
    add_to_four_frames(at, _mm512_unpacklo_pd(x, x), factors);
    add_to_four_frames(at + 4, _mm512_unpackhi_pd(x, x), factors);
  }
  uint64_t position = eight.position;
  for (; at < last; ++at) {
    mix_frame(*at, data, position, left_factor, right_factor);
    position += eight.delta;
  }
  cursor.position = position;
}

}  // namespace

VANTORELL_AVX512 void mix_frames_octo(MixFrame* out, uint32_t frames, const int16_t* data,
                                      FrameCursor& cursor, double left_factor,
                                      double right_factor) {
  if (frames == 0) return;
  if (cursor.step >= NEAR_STEP_LIMIT) {
    octo_steady<Feed::GATHERED>(out, frames, data, cursor, left_factor, right_factor);
  } else if (cursor.backward) {
    octo_steady<Feed::BACKWARD_NEAR>(out, frames, data, cursor, left_factor, right_factor);
  } else {
    octo_steady<Feed::FORWARD_NEAR>(out, frames, data, cursor, left_factor, right_factor);
  }
}

#endif
