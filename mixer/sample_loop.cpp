#include "mixer/sample_loop.h"

#include <cassert>
#include <cstdint>

namespace {

void stop_voice(Voice& voice) {
  voice.sample = nullptr;
  voice.position = 0;
  voice.position_fraction = 0;
}

// Subtracts the loop length at least once and then while the position is not below the loop
// end, done as one division. Frames compare as signed numbers, so a position that lands a hair
// below a loop starting at frame 0 stays there (frame -1 and a fraction close to 1) instead of
// counting as far past the loop end.
void wrap_forward(Voice& voice, uint32_t loop_length, uint32_t loop_end) {
  int64_t position = int64_t{static_cast<int32_t>(voice.position)} - loop_length;
  if (position >= loop_end) position -= ((position - loop_end) / loop_length + 1) * loop_length;
  voice.position = static_cast<uint32_t>(position);
}

// Mirrors the position about the loop end (or start) as a 32.32 number: 2E - X - 2^-32, which
// turns frame p into frame 2E - 1 - p and complements the fraction. A reflection that lands
// outside the other end of a loop shorter than the step reflects again, one reflection at a
// time; reflect_pingpong() takes the same path in one step wherever it can.
void reflect_stepwise(Voice& voice, uint32_t loop_start, uint32_t loop_length) {
  const uint64_t twice_start = uint64_t{loop_start} << 33;
  const uint64_t twice_end = uint64_t{loop_start + loop_length} << 33;
  uint64_t x = (uint64_t{voice.position} << 32) | voice.position_fraction;
  bool at_end = voice.direction == VOICE_FORWARD;
  for (;;) {
    const uint64_t mirror = at_end ? twice_end : twice_start;
    x = mirror - x - 1;
    voice.direction = at_end ? VOICE_BACKWARD : VOICE_FORWARD;
    const uint32_t position = static_cast<uint32_t>(x >> 32);
    if (at_end) {
      if (static_cast<int32_t>(position) >= static_cast<int32_t>(loop_start)) break;
    } else {
      if (static_cast<int32_t>(position - loop_start) < static_cast<int32_t>(loop_length)) break;
    }
    at_end = !at_end;
  }
  voice.position = static_cast<uint32_t>(x >> 32);
  voice.position_fraction = static_cast<uint32_t>(x);
}

// Within these bounds (in frames) every position the reflections pass through stays well
// inside the signed 32-bit frame range, so the 32-bit tests of reflect_stepwise() are plain
// comparisons of 64-bit numbers and the reflections can be counted instead of made.
constexpr int64_t FOLD_LIMIT = int64_t{1} << 29;

// Two reflections, one at each end, move the position by twice the loop length 2L, so where
// the run of reflections ends depends only on the overshoot u past the boundary: with
// u = q * 2L + r (0 <= r < 2L), it ends r past the boundary's own end of the loop when r < L,
// else 2L - r before the other end, moving the other way. As 32.32 numbers, with the one unit
// that every reflection subtracts.
void reflect_pingpong(Voice& voice, uint32_t loop_start, uint32_t loop_length) {
  const int64_t frame = static_cast<int32_t>(voice.position);
  const uint64_t loop_end = uint64_t{loop_start} + loop_length;
  if (frame < -FOLD_LIMIT || frame >= FOLD_LIMIT || loop_end >= uint64_t{FOLD_LIMIT}) {
    reflect_stepwise(voice, loop_start, loop_length);
    return;
  }
  const int64_t x = frame * (int64_t{1} << 32) + voice.position_fraction;
  const int64_t start = int64_t{loop_start} << 32;
  const int64_t end = static_cast<int64_t>(loop_end) << 32;
  const int64_t length = int64_t{loop_length} << 32;
  const bool forward = voice.direction == VOICE_FORWARD;
  // Past the end moving forward, or below the start moving backward.
  const int64_t overshoot = forward ? x - end : start - 1 - x;
  int64_t result = 0;
  bool turned = true;  // the run ends moving away from the boundary it met first
  if (overshoot < length) {
    // One reflection brings it inside (a count one frame short leaves a negative overshoot).
    result = forward ? 2 * end - x - 1 : 2 * start - x - 1;
  } else {
    // 2L has 33 low zero bits, which cannot change the quotient: what is left divides in 32.
    const uint32_t periods =
        static_cast<uint32_t>(static_cast<uint64_t>(overshoot) >> 33) / loop_length;
    const int64_t r = overshoot - int64_t{periods} * 2 * length;
    turned = r < length;
    if (forward) {
      result = turned ? end - 1 - r : end + r - 2 * length;
    } else {
      result = turned ? start + r : start - 1 + 2 * length - r;
    }
  }
  voice.direction = forward == turned ? VOICE_BACKWARD : VOICE_FORWARD;
  const uint64_t bits = static_cast<uint64_t>(result);
  voice.position = static_cast<uint32_t>(bits >> 32);
  voice.position_fraction = static_cast<uint32_t>(bits);
}

}  // namespace

void handle_loop_boundary(Voice& voice) {
  assert(voice.sample != nullptr && "only a playing voice reaches a loop boundary");
  const Sample& sample = *voice.sample;
  // An empty loop has nothing to repeat; it ends the sound like no loop at all.
  if (sample.loop_length == 0) {
    stop_voice(voice);
    return;
  }
  switch (sample.loop_type) {
    case LOOP_FORWARD:
      wrap_forward(voice, sample.loop_length, sample.loop_start + sample.loop_length);
      break;
    case LOOP_PINGPONG:
      reflect_pingpong(voice, sample.loop_start, sample.loop_length);
      break;
    default:
      stop_voice(voice);
      break;
  }
}
