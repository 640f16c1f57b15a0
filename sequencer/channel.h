// Per-channel sequencer state.
#pragma once

#include <cstdint>

#include "mixer/mixer.h"
#include "module/song.h"

// Update flags: what the voice update must recompute this tick.
constexpr uint8_t UPDATE_FREQUENCY = 1;
constexpr uint8_t UPDATE_VOLUME = 2;
constexpr uint8_t UPDATE_PANNING = 4;
constexpr uint8_t START_NOTE = 8;
constexpr uint8_t STOP_VOICE = 16;

struct Channel {
  uint8_t flags;         // UPDATE_* / START_NOTE / STOP_VOICE
  uint8_t pattern_note;  // last pattern note, 0-based; selects the sample
  uint8_t instrument;    // 0-based index into Module::instruments
  Voice* voice;          // current voice: voice k or k + 32 of channel k
  int32_t period;
  int32_t volume;         // may leave 0..64 between updates; the voice update clamps it
  int32_t volume_offset;  // this tick's tremolo or tremor offset
  int32_t period_offset;  // this tick's vibrato, arpeggio and auto-vibrato offset
  int32_t panning;        // 0..255
  int32_t volume_envelope_tick;
  int32_t volume_envelope_point;
  int32_t volume_envelope_slope;  // 16.16 per tick
  int32_t panning_envelope_point;
  int32_t panning_envelope_tick;
  int32_t panning_envelope_slope;  // 16.16 per tick
  int32_t auto_vibrato_sweep;      // ticks since the instrument start, up to vibrato_sweep
  int32_t auto_vibrato_position;   // 0..255
  uint8_t key_off;
  uint8_t volume_envelope_done;
  uint8_t panning_envelope_done;
  int32_t volume_envelope_fixed;   // 16.16
  int32_t volume_envelope_value;   // 0..64
  int32_t panning_envelope_fixed;  // 16.16
  int32_t panning_envelope_value;  // 0..64, 32 = centre
  int32_t fadeout_volume;          // 0..65536
  int32_t note_period;             // period of the last pattern note
  uint32_t sample_offset;          // effect 9 memory, in frames
  int32_t portamento_target;
  int32_t loop_row;
  int32_t loop_count;
  uint8_t note;  // effective note: cell note - 1 + relative note, modulo 256
  uint8_t last_effect;
  uint8_t portamento_down_speed;
  uint8_t portamento_up_speed;
  uint8_t extra_fine_down_speed;
  uint8_t extra_fine_up_speed;
  uint8_t volume_slide;  // shared by A, 5 and 6
  uint8_t panning_slide;
  uint8_t retrigger_volume;
  uint8_t retrigger_interval;
  uint8_t portamento_speed;  // shared by 3 and the volume column's Fx
  int8_t vibrato_position;   // -32..31
  uint8_t vibrato_speed;
  uint8_t vibrato_depth;
  int8_t tremolo_position;  // -32..31
  uint8_t tremolo_speed;
  uint8_t tremolo_depth;
  uint8_t tremor_count;
  uint8_t tremor_on;
  uint8_t tremor_off;
  uint8_t waveforms;         // low nibble vibrato control, high nibble tremolo control
  int8_t fine_volume_slide;  // shared by EAx (stores -x) and EBx (stores x)
  uint8_t fine_up_speed;
  uint8_t fine_down_speed;
};
