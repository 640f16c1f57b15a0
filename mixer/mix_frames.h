// The mixer's inner loops over the frames of one segment: no boundary, loop or ramp-end test
// inside, the segment planner has already counted the frames. Internal to the mixer.
#pragma once

#include <cmath>
#include <cstdint>

#include "mixer/mixer.h"
#include "mixer/vector_paths.h"

// Interpolation weight of one unit of `position_fraction >> 1`.
constexpr double WEIGHT_UNIT = 0x1p-31;

// Play position and step as 32.32 fixed-point numbers; position frames count as signed, so
// a position just below frame 0 reads the zero padding in front of the sample.
struct FrameCursor {
  uint64_t position;  // position << 32 | position_fraction
  uint64_t step;
  bool backward;
};

inline int32_t cursor_frame(uint64_t position) {
  return static_cast<int32_t>(static_cast<uint32_t>(position >> 32));
}

// The lowest fraction bit is dropped before every advance.
inline uint64_t cursor_advance(uint64_t position, uint64_t step, bool backward) {
  const uint64_t cleared = position & ~uint64_t{1};
  return backward ? cleared - step : cleared + step;
}

// The sample value at `position`, interpolated between its frame and the next.
inline double interpolated(const int16_t* data, uint64_t position) {
  const int32_t frame = cursor_frame(position);
  const int32_t a = data[frame];
  const int32_t b = data[frame + 1];
  const double weight = static_cast<double>(static_cast<uint32_t>(position) >> 1) * WEIGHT_UNIT;
  return static_cast<double>(a) + weight * static_cast<double>(b - a);
}

inline void mix_frame(MixFrame& out, const int16_t* data, uint64_t position, double left_factor,
                      double right_factor) {
  const double x = interpolated(data, position);
  out.left = static_cast<float>(static_cast<double>(out.left) + x * left_factor);
  out.right = static_cast<float>(static_cast<double>(out.right) + x * right_factor);
}

// One frame at a time; the factors move by the increments after every frame (0 when steady).
inline void mix_frames_single(MixFrame* out, uint32_t frames, const int16_t* data,
                              FrameCursor& cursor, double& left_factor, double& right_factor,
                              double left_increment, double right_increment) {
  uint64_t position = cursor.position;
  for (uint32_t k = 0; k < frames; ++k) {
    mix_frame(out[k], data, position, left_factor, right_factor);
    left_factor += left_increment;
    right_factor += right_increment;
    position = cursor_advance(position, cursor.step, cursor.backward);
  }
  cursor.position = position;
}

#if defined(VANTORELL_MIX_SSE2)
// x (in both lanes) times the (left, right) factors added to one frame: lane by lane the same
// IEEE operations as mix_frame.
inline void add_to_frame(MixFrame& out, __m128d x, __m128d factors) {
  // The 64-bit load and store intrinsics may alias any type.
  const __m128 mix = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&out)));
  const __m128d sum = _mm_add_pd(_mm_cvtps_pd(mix), _mm_mul_pd(x, factors));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&out), _mm_castps_si128(_mm_cvtpd_ps(sum)));
}
#endif

// The single-frame loop of mix_frames_single for a ramp, both sides of a frame in one vector:
// the factors and their increments go lane by lane through the same double operations.
inline void mix_frames_ramp(MixFrame* out, uint32_t frames, const int16_t* data,
                            FrameCursor& cursor, double& left_factor, double& right_factor,
                            double left_increment, double right_increment) {
#if defined(VANTORELL_MIX_SSE2)
  uint64_t position = cursor.position;
  __m128d factors = _mm_set_pd(right_factor, left_factor);
  const __m128d increments = _mm_set_pd(right_increment, left_increment);
  for (uint32_t k = 0; k < frames; ++k) {
    add_to_frame(out[k], _mm_set1_pd(interpolated(data, position)), factors);
    factors = _mm_add_pd(factors, increments);
    position = cursor_advance(position, cursor.step, cursor.backward);
  }
  cursor.position = position;
  left_factor = _mm_cvtsd_f64(factors);
  right_factor = _mm_cvtsd_f64(_mm_unpackhi_pd(factors, factors));
#else
  mix_frames_single(out, frames, data, cursor, left_factor, right_factor, left_increment,
                    right_increment);
#endif
}

// Frames `first` to `frames` of a segment one at a time from `position` (frame `first`'s),
// frame k's factors taken as factor + k * increment: the tail of a wide loop, where the
// factor sums are exact (ramp_sums_exact) or the increments are 0.
inline void mix_frames_tail(MixFrame* out, uint32_t first, uint32_t frames, const int16_t* data,
                            uint64_t position, uint64_t delta, double left_factor,
                            double right_factor, double left_increment, double right_increment) {
  for (uint32_t k = first; k < frames; ++k) {
    mix_frame(out[k], data, position, left_factor + k * left_increment,
              right_factor + k * right_increment);
    position += delta;
  }
}

// Whether every sum of a ramp's factors over `frames` frames is exact in double precision, so
// that frame k's factor is factor + k * increment, however it is computed: all four numbers
// are multiples of 2^-40 and every sum stays below 2^12 (52 bits). A ramp between levels of
// the voice update always is (its increments are single-precision numbers above 2^-16).
inline bool ramp_sums_exact(double left_factor, double right_factor, double left_increment,
                            double right_increment, uint32_t frames) {
  constexpr double GRID = 0x1p40;
  constexpr double LIMIT = 0x1p12;
  const auto on_grid = [](double value) {
    return value * GRID == static_cast<double>(static_cast<int64_t>(value * GRID));
  };
  const auto within = [&](double factor, double increment) {
    return std::fabs(factor) + frames * std::fabs(increment) < LIMIT;
  };
  return within(left_factor, left_increment) && within(right_factor, right_increment) &&
         on_grid(left_factor) && on_grid(right_factor) && on_grid(left_increment) &&
         on_grid(right_increment);
}

// After the first advance the lowest position bit always equals the step's, so the position
// moves by a constant: the delta the steady loops add per frame.
inline uint64_t steady_delta(const FrameCursor& cursor) {
  const uint64_t odd_bit = cursor.step & 1;
  return cursor.backward ? uint64_t{0} - (cursor.step + odd_bit) : cursor.step - odd_bit;
}

// A position that reads as the first frame's (the same frame, the same weight: only the lowest
// fraction bit differs, which the weight drops) and from which every frame of a steady run is
// a constant delta further: what lets the vector loops take the first frame with the others.
inline uint64_t steady_origin(const FrameCursor& cursor) {
  return (cursor.position & ~uint64_t{1}) | (cursor.step & 1);
}

// A steady segment that adds nothing (both factors 0): only the position moves.
inline void skip_frames(uint32_t frames, FrameCursor& cursor) {
  if (frames == 0) return;
  const uint64_t first = cursor_advance(cursor.position, cursor.step, cursor.backward);
  cursor.position = first + steady_delta(cursor) * (frames - 1);
}

// Steady volume, one frame after the other with the constant delta.
inline void mix_frames_steady(MixFrame* out, uint32_t frames, const int16_t* data,
                              FrameCursor& cursor, double left_factor, double right_factor) {
  if (frames == 0) return;
  uint64_t position = cursor.position;
  mix_frame(out[0], data, position, left_factor, right_factor);
  position = cursor_advance(position, cursor.step, cursor.backward);
  const uint64_t delta = steady_delta(cursor);
  for (uint32_t k = 1; k < frames; ++k) {
    mix_frame(out[k], data, position, left_factor, right_factor);
    position += delta;
  }
  cursor.position = position;
}

#if defined(VANTORELL_MIX_SSE2)
// Steady volume, two frames side by side.
inline void mix_frames_paired(MixFrame* out, uint32_t frames, const int16_t* data,
                              FrameCursor& cursor, double left_factor, double right_factor) {
  if (frames == 0) return;
  uint64_t position = cursor.position;
  mix_frame(out[0], data, position, left_factor, right_factor);
  position = cursor_advance(position, cursor.step, cursor.backward);
  const uint64_t delta = steady_delta(cursor);
  const uint64_t delta2 = delta * 2;
  uint32_t k = 1;
  const __m128d factors = _mm_set_pd(right_factor, left_factor);
  const __m128d weight_unit = _mm_set1_pd(WEIGHT_UNIT);
  for (; k + 1 < frames; k += 2) {
    const uint64_t next = position + delta;
    const int32_t frame0 = cursor_frame(position);
    const int32_t frame1 = cursor_frame(next);
    const int32_t a0 = data[frame0], a1 = data[frame1];
    const __m128i a = _mm_set_epi32(0, 0, a1, a0);
    const __m128i difference = _mm_set_epi32(0, 0, data[frame1 + 1] - a1, data[frame0 + 1] - a0);
    const __m128i half_fraction =
        _mm_set_epi32(0, 0, static_cast<int32_t>(static_cast<uint32_t>(next) >> 1),
                      static_cast<int32_t>(static_cast<uint32_t>(position) >> 1));
    const __m128d weight = _mm_mul_pd(_mm_cvtepi32_pd(half_fraction), weight_unit);
    const __m128d x =
        _mm_add_pd(_mm_cvtepi32_pd(a), _mm_mul_pd(weight, _mm_cvtepi32_pd(difference)));
    add_to_frame(out[k], _mm_unpacklo_pd(x, x), factors);
    add_to_frame(out[k + 1], _mm_unpackhi_pd(x, x), factors);
    position += delta2;
  }
  if (k < frames) {
    mix_frame(out[k], data, position, left_factor, right_factor);
    position += delta;
  }
  cursor.position = position;
}
#endif

#if defined(VANTORELL_MIX_AVX2)
// Steady volume, four frames side by side in 256-bit vectors; built for AVX2 alone and called
// only where the processor has it.
void mix_frames_quad(MixFrame* out, uint32_t frames, const int16_t* data, FrameCursor& cursor,
                     double left_factor, double right_factor);

// mix_frames_ramp with the sample values and the mix four frames wide; AVX2 alone, too. A
// ramp whose sums are exact (ramp_sums_exact) has its factors four frames wide as well.
void mix_frames_ramp_quad(MixFrame* out, uint32_t frames, const int16_t* data, FrameCursor& cursor,
                          double& left_factor, double& right_factor, double left_increment,
                          double right_increment);
#endif

#if defined(VANTORELL_MIX_AVX512)
// Steady volume, eight frames side by side in 512-bit vectors; built for AVX-512 F, DQ and VL
// alone and called only where the processor has them.
void mix_frames_octo(MixFrame* out, uint32_t frames, const int16_t* data, FrameCursor& cursor,
                     double left_factor, double right_factor);

// mix_frames_ramp with the sample values and the mix eight frames wide; AVX-512 alone, too.
void mix_frames_ramp_octo(MixFrame* out, uint32_t frames, const int16_t* data, FrameCursor& cursor,
                          double& left_factor, double& right_factor, double left_increment,
                          double right_increment);
#endif
