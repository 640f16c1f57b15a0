#include "mixer/sample_loop.h"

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

int64_t floor_div(int64_t a, int64_t b) {
  return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}

// Two reflections, one at each end, move the position by twice the loop length, so the
// reflections alternate between two arithmetic series: the backward positions b_k = b_0 + 2kL
// (inside once b_k >= S) and the forward ones f_k = f_0 - 2kL (inside once f_k < E). The
// first that lies inside ends the run; counting where each series gets inside finds it.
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
  const int64_t period = int64_t{loop_length} << 33;
  // Moving forward, the first reflection is at the end and gives b_0; moving backward, it is
  // at the start and gives f_0. The other series starts one reflection later.
  const bool forward = voice.direction == VOICE_FORWARD;
  const int64_t b0 = forward ? 2 * end - x - 1 : x + period;
  const int64_t f0 = forward ? x - period : 2 * start - x - 1;
  // First k with b_k inside, and first k with f_k inside.
  const int64_t kb = b0 >= start ? 0 : floor_div(start - b0 + period - 1, period);
  const int64_t kf = f0 < end ? 0 : floor_div(f0 - end, period) + 1;
  // In reflection order: forward, b_0 f_0 b_1 f_1 ...; backward, f_0 b_0 f_1 b_1 ...
  const bool backward_wins = forward ? kb <= kf : kb < kf;
  const int64_t result = backward_wins ? b0 + kb * period : f0 - kf * period;
  voice.direction = backward_wins ? VOICE_BACKWARD : VOICE_FORWARD;
  const uint64_t bits = static_cast<uint64_t>(result);
  voice.position = static_cast<uint32_t>(bits >> 32);
  voice.position_fraction = static_cast<uint32_t>(bits);
}

}  // namespace

void handle_loop_boundary(Voice& voice) {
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
