/*
 * Computes one tick of pitch or volume movement from the phases, speeds and depths kept in the
 * channel. Vibrato and arpeggio assign period_offset, so the later call wins, while tone
 * portamento moves period itself. Tremolo and tremor derive volume_offset from the current volume,
 * so volume must be settled before they run. The vibrato phase moves only through vibrato_advance;
 * tremolo and tremor move their own counters.
 */
#include "sequencer/oscillators.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "sequencer/effect_units.h"
#include "sequencer/period_slide.h"
#include "sequencer/voice_update.h"

namespace {

// One oscillator cycle is 64 phase steps, -32..31.
constexpr int32_t PHASE_MAX = 31;
constexpr int32_t PHASE_CYCLE = 64;

constexpr float PI_OVER_32 = 0.09817475f;
constexpr double SINE_AMPLITUDE = 256.0;
constexpr int32_t RAMP_SLOPE = 8;
// The ramp's second half starts over from the top; at -32 its 8-bit continuation is 255 too.
constexpr int32_t RAMP_TOP = 255;
constexpr int32_t SQUARE_VALUE = 255;

constexpr int32_t VIBRATO_SHIFT = 5;
constexpr int32_t VIBRATO_GRAIN = ~3;  // vibrato offsets are whole multiples of 4
constexpr int32_t TREMOLO_SHIFT = 6;

constexpr uint8_t WAVEFORM_BITS = 3;

constexpr int32_t ARPEGGIO_STEPS = 3;
constexpr int32_t LINEAR_SEMITONE = 64;

// Every waveform yields a magnitude 0..256; the oscillator gives it the sign of the half.
using Waveform = int32_t (*)(int32_t phase);

int32_t sine_wave(int32_t phase) {
  const double value = SINE_AMPLITUDE * std::sin(phase * static_cast<double>(PI_OVER_32));
  return std::abs(static_cast<int32_t>(std::nearbyint(value)));
}

int32_t ramp_wave(int32_t phase) {
  if (phase >= 0) return RAMP_SLOPE * phase;
  // The general formula would give 255 - 256 = -1 here; the next phase, -31, gives 7.
  if (phase == -PHASE_CYCLE / 2) return RAMP_TOP;
  return RAMP_TOP + RAMP_SLOPE * phase;
}

int32_t square_wave(int32_t) {
  return SQUARE_VALUE;
}

constexpr Waveform VIBRATO_WAVEFORMS[] = {sine_wave, ramp_wave, square_wave, square_wave};
// Control 3 differs from the vibrato table: sine here, square there.
constexpr Waveform TREMOLO_WAVEFORMS[] = {sine_wave, ramp_wave, square_wave, sine_wave};
static_assert(std::size(VIBRATO_WAVEFORMS) == WAVEFORM_BITS + 1);
static_assert(std::size(TREMOLO_WAVEFORMS) == WAVEFORM_BITS + 1);

int8_t advance_phase(int8_t phase, uint8_t speed) {
  int32_t next = phase + speed;
  // One subtraction keeps the phase in -32..31 for speeds up to 64: 30 + 4 = 34 becomes -30.
  if (next > PHASE_MAX) next -= PHASE_CYCLE;
  return static_cast<int8_t>(next);
}

}  // namespace

void vibrato_step(Channel& channel) {
  const int32_t phase = channel.vibrato_position;
  const int32_t value = VIBRATO_WAVEFORMS[channel.waveforms & WAVEFORM_BITS](phase);
  // Depth 1 on the square wave: 255 >> 5 is 7, and the grain cuts it to 4.
  const int32_t depth = ((channel.vibrato_depth * value) >> VIBRATO_SHIFT) & VIBRATO_GRAIN;
  channel.period_offset = phase >= 0 ? -depth : depth;
  channel.flags |= UPDATE_FREQUENCY;
}

void vibrato_advance(Channel& channel) {
  channel.vibrato_position = advance_phase(channel.vibrato_position, channel.vibrato_speed);
}

void tremolo_step(Channel& channel) {
  const int32_t phase = channel.tremolo_position;
  const uint8_t control = channel.waveforms >> TREMOLO_CONTROL_SHIFT;
  const int32_t value = TREMOLO_WAVEFORMS[control & WAVEFORM_BITS](phase);
  const int32_t depth = (channel.tremolo_depth * value) >> TREMOLO_SHIFT;
  const int32_t volume = channel.volume;
  if (phase >= 0) {
    // The offset is cut so that the sum stops at 64: volume 60 with depth 16 gets 4.
    channel.volume_offset =
        volume + depth > MAX_CHANNEL_VOLUME ? MAX_CHANNEL_VOLUME - volume : depth;
  } else {
    channel.volume_offset = volume < depth ? -volume : -depth;
  }
  channel.tremolo_position = advance_phase(channel.tremolo_position, channel.tremolo_speed);
  channel.flags |= UPDATE_VOLUME;
}

void tremor_step(Channel& channel) {
  channel.flags |= UPDATE_VOLUME;
  const int32_t count = channel.tremor_count;
  // Both comparisons are strict, so on 1 and off 1 give two open ticks (counts 0 and 1) and two
  // silent ones (2 and 3). Open ticks leave volume_offset as they find it.
  if (count > channel.tremor_on) channel.volume_offset = -channel.volume;
  if (count > channel.tremor_on + channel.tremor_off) {
    channel.tremor_count = 0;
  } else {
    channel.tremor_count = static_cast<uint8_t>(count + 1);
  }
}

void arpeggio_step(const Song& song, Channel& channel, int32_t finetune, uint8_t x, uint8_t y) {
  channel.flags |= UPDATE_FREQUENCY;
  const int32_t step = song.tick % ARPEGGIO_STEPS;
  if (step == 0) return;
  const int32_t semitones = step == 1 ? x : y;
  if (song.module->flags & LINEAR_FREQUENCIES) {
    channel.period_offset = LINEAR_SEMITONE * semitones;
  } else {
    // Twelve semitones above note 48 give 856 - 1712 = -856, while linear mode uses +768, because
    // period_frequency treats a positive offset there as higher pitch.
    channel.period_offset =
        amiga_period(channel.note + semitones, finetune) - amiga_period(channel.note, finetune);
  }
}

void tone_portamento_step(Channel& channel) {
  channel.flags |= UPDATE_FREQUENCY;
  const int64_t speed = PORTAMENTO_UNIT * channel.portamento_speed;
  const int32_t target = channel.portamento_target;
  if (channel.period > target) {
    // The target bounds the step, so period 1000 at speed 4 lands on a target of 990, not 984.
    channel.period = std::max(slide_period(channel.period, -speed), target);
  } else {
    channel.period = std::min(slide_period(channel.period, speed), target);
  }
}
