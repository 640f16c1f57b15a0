// Auto-vibrato: a 256-step waveform whose depth can fade in over `vibrato_sweep` ticks.
#include "sequencer/auto_vibrato.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// Turns an instrument's waveform, depth and sweep into a pitch offset on the channel. The step
// reads phase and sweep counter before moving them on, so each tick uses what the last one left.
// It adds to period_offset, so code that assigns that field, such as vibrato_step, must run first.
constexpr uint8_t WAVE_SINE = 0;
constexpr uint8_t WAVE_SQUARE = 1;
constexpr uint8_t WAVE_FALLING_RAMP = 2;
constexpr int32_t WAVE_PEAK = 64;
constexpr int32_t PHASE_STEPS = 256;
constexpr int32_t PHASE_MASK = PHASE_STEPS - 1;
constexpr int32_t HALF_CYCLE = PHASE_STEPS / 2;
constexpr float PHASE_RADIANS = 0.024543688f;  // pi / 128 in single precision
// The wave times the depth is in 64ths of a period unit.
constexpr int DEPTH_SHIFT = 6;

}  // namespace

int32_t auto_vibrato_wave(uint8_t type, int32_t position) {
  assert(position >= 0 && position <= 255 && "the phase is kept in 0..255");
  switch (type) {
    case WAVE_SINE:
      return static_cast<int32_t>(
          std::nearbyint(WAVE_PEAK * std::sin(position * double{PHASE_RADIANS})));
    case WAVE_SQUARE:
      return position < HALF_CYCLE ? WAVE_PEAK : -WAVE_PEAK;
    case WAVE_FALLING_RAMP:
      // The mask wraps the phase: the ramp leaves 0, sinks to -64 at 127, jumps to 64 at 128 and
      // returns to 0 by 255.
      return (HALF_CYCLE - ((position + HALF_CYCLE) & PHASE_MASK)) >> 1;
    default:
      return (HALF_CYCLE - ((HALF_CYCLE - position) & PHASE_MASK)) >> 1;
  }
}

void auto_vibrato_step(Channel& channel, const Instrument& instrument) {
  int64_t offset = int64_t{instrument.vibrato_depth} *
                   auto_vibrato_wave(instrument.vibrato_type, channel.auto_vibrato_position);
  if (instrument.vibrato_sweep != 0) {
    // A counter of 8 in a sweep of 32 gives a quarter of the depth; sweep 0 means full depth at
    // once.
    offset = channel.auto_vibrato_sweep * offset / instrument.vibrato_sweep;
  }
  const int64_t period_offset = int64_t{channel.period_offset} + (offset >> DEPTH_SHIFT);
  channel.period_offset =
      static_cast<int32_t>(std::clamp<int64_t>(period_offset, INT32_MIN, INT32_MAX));
  channel.auto_vibrato_sweep =
      std::min(channel.auto_vibrato_sweep + 1, int32_t{instrument.vibrato_sweep});
  channel.flags |= UPDATE_FREQUENCY;
  channel.auto_vibrato_position += instrument.vibrato_rate;
  // One subtraction is enough while the rate is at most 256.
  if (channel.auto_vibrato_position >= PHASE_STEPS) channel.auto_vibrato_position -= PHASE_STEPS;
}
