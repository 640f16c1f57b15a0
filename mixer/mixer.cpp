#include "mixer/mixer.h"

#include <bit>
#include <cassert>
#include <cmath>

#include "mixer/mix_frames.h"
#include "mixer/mix_voice.h"
#include "mixer/ring_layout.h"
#include "mixer/sample_loop.h"

namespace {

// Volume factor of one level unit (1/255) and factor change per frame of one level unit over
// a whole ramp (1/(255 * RAMP_FRAMES)), both exactly as single-precision numbers.
const double LEVEL_UNIT = std::bit_cast<float>(uint32_t{0x3B808081});
const double RAMP_UNIT = std::bit_cast<float>(uint32_t{0x37ECAA5D});
constexpr double LEVEL_SCALE = 255.0;  // factor -> level

// The frame count divides 56-bit distances by the step in 8.24 fixed point, so both are
// shifted right by this much; a step too small to show in 8.24 divides by the fallback.
constexpr uint32_t COUNT_SHIFT = 8;
constexpr uint32_t FALLBACK_DIVISOR = 97391;

// The shortest steady segments worth the four- and the eight-frame loop.
constexpr uint32_t QUAD_MIN_FRAMES = 8;
constexpr uint32_t OCTO_MIN_FRAMES = 16;

float single(double value) {
  return static_cast<float>(value);
}

int32_t round_level(double factor) {
  return static_cast<int32_t>(std::llrint(factor * LEVEL_SCALE));
}

// Distance from the play position to the boundary in the direction of travel, as a 32.32
// number; negative when the position already lies beyond it. Forward, the boundary is the loop
// end while the position is before it, else the sound's end (a note started past the loop).
// Frames compare as signed numbers: a wrap or a reflection at a loop that starts at frame 0
// can leave the position a hair below frame 0, i.e. frame -1, which is before the loop end.
int64_t boundary_distance(const Voice& voice, uint64_t position) {
  const Sample& sample = *voice.sample;
  if (voice.direction == VOICE_FORWARD) {
    const uint32_t loop_end = sample.loop_start + sample.loop_length;
    const bool before_loop_end =
        static_cast<int32_t>(voice.position) < static_cast<int32_t>(loop_end);
    const uint32_t boundary = before_loop_end ? loop_end : sample.length;
    return static_cast<int64_t>((uint64_t{boundary} << 32) - position);
  }
  return static_cast<int64_t>(position - (uint64_t{sample.loop_start} << 32));
}

// The step in 8.24 fixed point, the divisor of the frame count.
uint32_t count_divisor(uint64_t step) {
  const uint32_t divisor = static_cast<uint32_t>(step >> COUNT_SHIFT);
  return divisor != 0 ? divisor : FALLBACK_DIVISOR;
}

// Frames until the segment reaches the boundary: ceil((distance >> 8) / (step >> 8)).
uint64_t frames_to_boundary(uint64_t distance, uint64_t step) {
  const uint32_t divisor = count_divisor(step);
  const uint64_t reduced = distance >> COUNT_SHIFT;
  return reduced / divisor + (reduced % divisor != 0 ? 1 : 0);
}

// The same count where it is at most `limit`, else any count above `limit`, mostly without
// the division: most segments end at the chunk's end, not at the boundary.
uint64_t frames_to_boundary_within(uint64_t distance, uint64_t step, uint32_t limit) {
  const uint32_t divisor = count_divisor(step);
  const uint64_t reduced = distance >> COUNT_SHIFT;
  // ceil(reduced / divisor) > limit exactly when reduced > limit * divisor (both below 2^32).
  if (reduced > uint64_t{limit} * divisor) return uint64_t{limit} + 1;
  // Within one step, as on every frame of a loop shorter than the step.
  if (reduced <= divisor) return reduced != 0 ? 1 : 0;
  return frames_to_boundary(distance, step);
}

// A steady voice whose ramp plan would plan nothing again and store what the voice holds.
bool steady_as_planned(const Voice& voice) {
  return voice.ramp_remaining == 0 && voice.right_target == voice.right_level &&
         voice.left_target == voice.left_level && voice.right_target == voice.ramp_right_target &&
         voice.left_target == voice.ramp_left_target &&
         std::bit_cast<uint32_t>(voice.ramp_right_increment) == 0 &&
         std::bit_cast<uint32_t>(voice.ramp_left_increment) == 0;
}

// Continues the running ramp, or plans a new one from the current levels when the targets
// moved. Returns whether the voice ramps during the next segment.
bool set_up_ramp(Voice& voice) {
  if (voice.ramp_remaining != 0 && voice.right_target == voice.ramp_right_target &&
      voice.left_target == voice.ramp_left_target) {
    return true;
  }
  voice.ramp_right_target = voice.right_target;
  voice.ramp_left_target = voice.left_target;
  const int64_t right_difference = int64_t{voice.right_target} - voice.right_level;
  const int64_t left_difference = int64_t{voice.left_target} - voice.left_level;
  voice.ramp_right_increment = single(static_cast<double>(right_difference) * RAMP_UNIT);
  voice.ramp_left_increment = single(static_cast<double>(left_difference) * RAMP_UNIT);
  voice.ramp_remaining = (right_difference != 0 || left_difference != 0) ? RAMP_FRAMES : 0;
  return voice.ramp_remaining != 0;
}

// The loops a segment runs on: every frame through the single-frame loop with nothing skipped
// (the reference), or a path's loops with its shortcuts: steady segments of silent voices only
// advance, the boundary count and the ramp plan are skipped where their result is known.
// SKIP mixes nothing: it moves the positions and the ramps' factors exactly as the others do.
enum class Loops { REFERENCE, SCALAR, SSE2, AVX2, AVX512, SKIP };

template <Loops LOOPS>
void mix_steady(MixFrame* out, uint32_t count, const int16_t* data, FrameCursor& cursor,
                double left_factor, double right_factor) {
  if constexpr (LOOPS == Loops::REFERENCE) {
    mix_frames_single(out, count, data, cursor, left_factor, right_factor, 0.0, 0.0);
  } else if constexpr (LOOPS == Loops::SCALAR) {
    mix_frames_steady(out, count, data, cursor, left_factor, right_factor);
#if defined(VANTORELL_MIX_SSE2)
  } else if constexpr (LOOPS == Loops::SSE2) {
    mix_frames_paired(out, count, data, cursor, left_factor, right_factor);
#endif
#if defined(VANTORELL_MIX_AVX2)
  } else if constexpr (LOOPS == Loops::AVX2) {
    // Segments of a few frames (loops shorter than the step end one every frame) are not
    // worth the call and the set-up of the vectors.
    if (count < QUAD_MIN_FRAMES) {
      mix_frames_steady(out, count, data, cursor, left_factor, right_factor);
    } else {
      mix_frames_quad(out, count, data, cursor, left_factor, right_factor);
    }
#endif
#if defined(VANTORELL_MIX_AVX512)
  } else if constexpr (LOOPS == Loops::AVX512) {
    if (count < QUAD_MIN_FRAMES) {
      mix_frames_steady(out, count, data, cursor, left_factor, right_factor);
    } else if (count < OCTO_MIN_FRAMES) {
      mix_frames_quad(out, count, data, cursor, left_factor, right_factor);
    } else {
      mix_frames_octo(out, count, data, cursor, left_factor, right_factor);
    }
#endif
  }
}

template <Loops LOOPS>
void mix_ramp(MixFrame* out, uint32_t count, const int16_t* data, FrameCursor& cursor,
              double& left_factor, double& right_factor, double left_increment,
              double right_increment) {
  if constexpr (LOOPS == Loops::SKIP) {
    // Frame after frame, as every loop moves the factors: the levels are rounded from them.
    for (uint32_t k = 0; k < count; ++k) {
      left_factor += left_increment;
      right_factor += right_increment;
    }
    skip_frames(count, cursor);
  } else if constexpr (LOOPS == Loops::REFERENCE || LOOPS == Loops::SCALAR) {
    mix_frames_single(out, count, data, cursor, left_factor, right_factor, left_increment,
                      right_increment);
#if defined(VANTORELL_MIX_AVX512)
  } else if constexpr (LOOPS == Loops::AVX512) {
    if (count < QUAD_MIN_FRAMES) {
      mix_frames_ramp(out, count, data, cursor, left_factor, right_factor, left_increment,
                      right_increment);
    } else if (count < OCTO_MIN_FRAMES) {
      mix_frames_ramp_quad(out, count, data, cursor, left_factor, right_factor, left_increment,
                           right_increment);
    } else {
      mix_frames_ramp_octo(out, count, data, cursor, left_factor, right_factor, left_increment,
                           right_increment);
    }
#endif
#if defined(VANTORELL_MIX_AVX2)
  } else if constexpr (LOOPS == Loops::AVX2) {
    if (count < QUAD_MIN_FRAMES) {
      mix_frames_ramp(out, count, data, cursor, left_factor, right_factor, left_increment,
                      right_increment);
    } else {
      mix_frames_ramp_quad(out, count, data, cursor, left_factor, right_factor, left_increment,
                           right_increment);
    }
#endif
  } else {
    mix_frames_ramp(out, count, data, cursor, left_factor, right_factor, left_increment,
                    right_increment);
  }
}

template <Loops LOOPS>
void mix_segments(Voice& voice, MixFrame* out, uint32_t frames) {
  uint32_t remaining = frames;
  while (remaining > 0 && voice.sample != nullptr) {
    FrameCursor cursor{(uint64_t{voice.position} << 32) | voice.position_fraction, voice.step,
                       voice.direction != VOICE_FORWARD};
    const int64_t distance = boundary_distance(voice, cursor.position);
    if (distance < 0) return;  // beyond the boundary: silent, and left as it is
    // The reference takes no shortcut, so that it checks them.
    constexpr bool PLAIN = LOOPS == Loops::REFERENCE;
    const uint64_t to_boundary =
        PLAIN ? frames_to_boundary(static_cast<uint64_t>(distance), voice.step)
              : frames_to_boundary_within(static_cast<uint64_t>(distance), voice.step, remaining);
    bool reaches_boundary = to_boundary <= remaining;
    uint32_t count = reaches_boundary ? static_cast<uint32_t>(to_boundary) : remaining;

    const bool ramping = (!PLAIN && steady_as_planned(voice)) ? false : set_up_ramp(voice);
    if (ramping && static_cast<uint32_t>(voice.ramp_remaining) < count) {
      count = static_cast<uint32_t>(voice.ramp_remaining);
      reaches_boundary = false;
    }

    const int16_t* data = voice.sample->data;
    if (ramping) {
      double left_factor = single(voice.left_level * LEVEL_UNIT);
      double right_factor = single(voice.right_level * LEVEL_UNIT);
      mix_ramp<LOOPS>(out, count, data, cursor, left_factor, right_factor,
                      voice.ramp_left_increment, voice.ramp_right_increment);
      voice.right_level = round_level(right_factor);
      voice.left_level = round_level(left_factor);
      voice.ramp_remaining -= static_cast<int32_t>(count);
      if (voice.ramp_remaining == 0) {
        voice.right_level = voice.right_target;
        voice.left_level = voice.left_target;
        voice.ramp_right_increment = 0.0f;
        voice.ramp_left_increment = 0.0f;
      }
    } else if (LOOPS == Loops::SKIP ||
               (!PLAIN && voice.left_target == 0 && voice.right_target == 0)) {
      // Both factors are 0: every frame would add 0 (the mix is never -0, which is all that
      // adding +0 could change).
      skip_frames(count, cursor);
    } else {
      const double left_factor = single(voice.left_target * LEVEL_UNIT);
      const double right_factor = single(voice.right_target * LEVEL_UNIT);
      mix_steady<LOOPS>(out, count, data, cursor, left_factor, right_factor);
    }
    voice.position = static_cast<uint32_t>(cursor.position >> 32);
    voice.position_fraction = static_cast<uint32_t>(cursor.position);
    remaining -= count;
    if constexpr (LOOPS != Loops::SKIP) out += count;  // SKIP has no output, not even a pointer
    if (reaches_boundary) handle_loop_boundary(voice);
  }
}

template <Loops LOOPS>
void mix_all(Voice (&voices)[VOICE_COUNT], MixFrame* chunk, uint32_t frames) {
  for (Voice& voice : voices) {
    if (voice.sample != nullptr) mix_segments<LOOPS>(voice, chunk, frames);
  }
}

bool processor_has_avx2() {
#if defined(VANTORELL_MIX_AVX2)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool processor_has_avx512() {
#if defined(VANTORELL_MIX_AVX512)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("avx512vl");
#else
  return false;
#endif
}

// Chosen once, before main.
const bool HAS_AVX2 = processor_has_avx2();
const bool HAS_AVX512 = processor_has_avx512();

}  // namespace

bool mix_path_available(MixPath path) {
  switch (path) {
    case MIX_PATH_SCALAR:
      return true;
    case MIX_PATH_SSE2:
#if defined(VANTORELL_MIX_SSE2)
      return true;
#else
      return false;
#endif
    case MIX_PATH_AVX2:
      return HAS_AVX2;
    case MIX_PATH_AVX512:
      return HAS_AVX512;
    default:
      return false;
  }
}

MixPath fastest_mix_path() {
  if (mix_path_available(MIX_PATH_AVX512)) return MIX_PATH_AVX512;
  if (mix_path_available(MIX_PATH_AVX2)) return MIX_PATH_AVX2;
  if (mix_path_available(MIX_PATH_SSE2)) return MIX_PATH_SSE2;
  return MIX_PATH_SCALAR;
}

void mix_voice_on(MixPath path, Voice& voice, MixFrame* chunk, uint32_t frames) {
  switch (path) {
#if defined(VANTORELL_MIX_AVX512)
    case MIX_PATH_AVX512:
      mix_segments<Loops::AVX512>(voice, chunk, frames);
      return;
#endif
#if defined(VANTORELL_MIX_AVX2)
    case MIX_PATH_AVX2:
      mix_segments<Loops::AVX2>(voice, chunk, frames);
      return;
#endif
#if defined(VANTORELL_MIX_SSE2)
    case MIX_PATH_SSE2:
      mix_segments<Loops::SSE2>(voice, chunk, frames);
      return;
#endif
    default:
      mix_segments<Loops::SCALAR>(voice, chunk, frames);
      return;
  }
}

void mix_voice(Voice& voice, MixFrame* chunk, uint32_t frames) {
  mix_voice_on(chosen_mix_path(), voice, chunk, frames);
}

void mix_voice_reference(Voice& voice, MixFrame* chunk, uint32_t frames) {
  mix_segments<Loops::REFERENCE>(voice, chunk, frames);
}

void advance_voices(Voice (&voices)[VOICE_COUNT], uint32_t frames) {
  assert(frames >= 1 && frames <= BLOCK_FRAMES && "a chunk is 1..1024 frames, within one block");
  mix_all<Loops::SKIP>(voices, nullptr, frames);
}

void mix_voices(Voice (&voices)[VOICE_COUNT], MixFrame* chunk, uint32_t frames) {
  assert(frames >= 1 && frames <= BLOCK_FRAMES && "a chunk is 1..1024 frames, within one block");
  switch (chosen_mix_path()) {
#if defined(VANTORELL_MIX_AVX512)
    case MIX_PATH_AVX512:
      return mix_all<Loops::AVX512>(voices, chunk, frames);
#endif
#if defined(VANTORELL_MIX_AVX2)
    case MIX_PATH_AVX2:
      return mix_all<Loops::AVX2>(voices, chunk, frames);
#endif
#if defined(VANTORELL_MIX_SSE2)
    case MIX_PATH_SSE2:
      return mix_all<Loops::SSE2>(voices, chunk, frames);
#endif
    default:
      return mix_all<Loops::SCALAR>(voices, chunk, frames);
  }
}
