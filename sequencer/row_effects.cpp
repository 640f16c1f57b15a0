// Tick 0 of a row: each effect either does its whole work here or stores its parameter for
// the later ticks (tick_effects.cpp). Extended effects live in extended_effects.cpp.
#include <algorithm>

#include "sequencer/effect_units.h"
#include "sequencer/effects.h"
#include "sequencer/envelopes.h"
#include "sequencer/extended_effects.h"
#include "sequencer/oscillators.h"
#include "sequencer/period_slide.h"
#include "sequencer/tempo.h"

namespace {

constexpr uint32_t SAMPLE_OFFSET_UNIT = 256;  // effect 9 counts in pages of 256 frames
constexpr int32_t DECIMAL_BASE = 10;          // D's row is written as two decimal digits
constexpr uint8_t EXTRA_FINE_UP = 1;
constexpr uint8_t EXTRA_FINE_DOWN = 2;

void no_row_work(RowEffectContext&) {}

// The note keeps sounding at its period; tone_portamento_step slides it to the new note.
void hold_for_tone_portamento(Channel& channel) {
  channel.portamento_target = channel.note_period;
  channel.flags &= static_cast<uint8_t>(~(UPDATE_FREQUENCY | START_NOTE));
}

void portamento_up(RowEffectContext& context) {
  if (context.parameter != 0) context.channel.portamento_up_speed = context.parameter;
}

void portamento_down(RowEffectContext& context) {
  if (context.parameter != 0) context.channel.portamento_down_speed = context.parameter;
}

void tone_portamento(RowEffectContext& context) {
  if (context.parameter != 0) context.channel.portamento_speed = context.parameter;
  hold_for_tone_portamento(context.channel);
}

void store_vibrato(RowEffectContext& context) {
  Channel& channel = context.channel;
  if (context.x != 0) channel.vibrato_speed = context.x;
  if (context.y != 0) channel.vibrato_depth = context.y;
}

// The offset at the phase the previous row left; the phase first moves at tick 1.
void vibrato(RowEffectContext& context) {
  store_vibrato(context);
  vibrato_step(context.channel);
}

void store_volume_slide(RowEffectContext& context) {
  if (context.parameter != 0) context.channel.volume_slide = context.parameter;
}

// Effect 5's parameter is the volume slide's; the portamento runs at the remembered speed.
void tone_portamento_volume_slide(RowEffectContext& context) {
  store_volume_slide(context);
  hold_for_tone_portamento(context.channel);
}

void vibrato_volume_slide(RowEffectContext& context) {
  store_volume_slide(context);
  vibrato_step(context.channel);
}

void tremolo(RowEffectContext& context) {
  Channel& channel = context.channel;
  if (context.x != 0) channel.tremolo_speed = context.x;
  if (context.y != 0) channel.tremolo_depth = context.y;
}

void set_panning(RowEffectContext& context) {
  context.channel.panning = context.parameter;
  context.channel.flags |= UPDATE_PANNING;
}

// An offset on a row without a note waits in the voice for the next note that starts there.
void sample_offset(RowEffectContext& context) {
  Channel& channel = context.channel;
  if (context.parameter != 0) channel.sample_offset = context.parameter * SAMPLE_OFFSET_UNIT;
  const uint32_t loop_end = context.sample.loop_start + context.sample.loop_length;
  if (channel.sample_offset >= loop_end) {
    channel.flags = static_cast<uint8_t>((channel.flags & ~START_NOTE) | STOP_VOICE);
  } else {
    channel.voice->start_offset = channel.sample_offset;
  }
}

void position_jump(RowEffectContext& context) {
  Song& song = context.song;
  song.next_row = 0;
  song.next_order = context.parameter < song.module->song_length ? context.parameter : 0;
  context.jump_seen = true;
}

void set_volume(RowEffectContext& context) {
  context.channel.volume = context.parameter;
}

// After a B earlier in the row only the row is taken, so B chooses the order.
void pattern_break(RowEffectContext& context) {
  Song& song = context.song;
  song.next_row = DECIMAL_BASE * context.x + context.y;
  if (context.jump_seen) return;
  const int32_t next = song.order + 1;
  song.next_order = next < song.module->song_length ? next : 0;
}

void extended(RowEffectContext& context) {
  EXTENDED_ROW_HANDLERS[context.x](context);
}

void set_speed_or_tempo(RowEffectContext& context) {
  if (context.parameter < FIRST_TEMPO) {
    context.song.speed = context.parameter;
  } else {
    set_tempo(context.song, context.parameter);
  }
}

void set_global_volume(RowEffectContext& context) {
  context.song.global_volume = std::min<int32_t>(context.parameter, MAX_GLOBAL_VOLUME);
}

void global_volume_slide(RowEffectContext& context) {
  if (context.parameter != 0) context.song.global_volume_slide = context.parameter;
}

// Puts the volume envelope at tick p as if it had run there; beyond the last point it holds
// that point's value and is finished.
void set_envelope_position(RowEffectContext& context) {
  if (context.instrument.volume_type & ENVELOPE_ON) {
    envelope_set_position(context.channel, context.instrument, context.parameter);
  }
}

void panning_slide(RowEffectContext& context) {
  if (context.parameter == 0) return;
  context.channel.panning_slide = context.parameter;
  context.channel.flags |= UPDATE_PANNING;
}

// Both nibbles are taken together, a zero one included.
void multi_retrigger(RowEffectContext& context) {
  if (context.parameter == 0) return;
  context.channel.retrigger_volume = context.x;
  context.channel.retrigger_interval = context.y;
}

void tremor(RowEffectContext& context) {
  Channel& channel = context.channel;
  if (context.parameter != 0) {
    channel.tremor_on = context.x;
    channel.tremor_off = context.y;
  }
  tremor_step(channel);
}

void extra_fine_portamento(RowEffectContext& context) {
  Channel& channel = context.channel;
  if (context.x == EXTRA_FINE_UP) {
    if (context.y != 0) channel.extra_fine_up_speed = context.y;
    channel.period = slide_period(channel.period, -int64_t{channel.extra_fine_up_speed});
  } else if (context.x == EXTRA_FINE_DOWN) {
    if (context.y != 0) channel.extra_fine_down_speed = context.y;
    channel.period = slide_period(channel.period, channel.extra_fine_down_speed);
  }
}

}  // namespace

constexpr RowEffectHandler ROW_EFFECT_HANDLERS[LAST_ROW_EFFECT] = {
    portamento_up,                 // 1
    portamento_down,               // 2
    tone_portamento,               // 3
    vibrato,                       // 4
    tone_portamento_volume_slide,  // 5
    vibrato_volume_slide,          // 6
    tremolo,                       // 7
    set_panning,                   // 8
    sample_offset,                 // 9
    store_volume_slide,            // A
    position_jump,                 // B
    set_volume,                    // C
    pattern_break,                 // D
    extended,                      // E
    set_speed_or_tempo,            // F
    set_global_volume,             // G
    global_volume_slide,           // H
    no_row_work,                   // I
    no_row_work,                   // J
    no_row_work,                   // K key off: row processing releases the note
    set_envelope_position,         // L
    no_row_work,                   // M
    no_row_work,                   // N
    no_row_work,                   // O
    panning_slide,                 // P
    no_row_work,                   // Q
    multi_retrigger,               // R
    no_row_work,                   // S
    tremor,                        // T
    no_row_work,                   // U
    no_row_work,                   // V
    no_row_work,                   // W
    extra_fine_portamento,         // X
};
// A short initializer would leave null slots behind; this catches one.
static_assert(std::ranges::none_of(ROW_EFFECT_HANDLERS, [](RowEffectHandler h) { return !h; }),
              "one row-start handler for each effect 1..0x21");
