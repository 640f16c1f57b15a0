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
// outside the other end of a loop shorter than the step reflects again.
void reflect_pingpong(Voice& voice, uint32_t loop_start, uint32_t loop_length) {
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
