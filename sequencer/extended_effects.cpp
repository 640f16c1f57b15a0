#include "sequencer/extended_effects.h"

#include <algorithm>

#include "sequencer/effect_units.h"
#include "sequencer/period_slide.h"
#include "sequencer/row_processing.h"
#include "sequencer/volume_column.h"

namespace {

constexpr int32_t PANNING_UNIT = 16;
constexpr uint8_t VIBRATO_CONTROL = 0x0F;
constexpr uint8_t TREMOLO_CONTROL = 0xF0;

// ---- Tick 0 -------------------------------------------------------------------------------

void no_row_work(RowEffectContext&) {}

void fine_portamento_up(RowEffectContext& context) {
  Channel& channel = context.channel;
  if (context.y != 0) channel.fine_up_speed = context.y;
  channel.period = slide_period(channel.period, -PORTAMENTO_UNIT * channel.fine_up_speed);
}

void fine_portamento_down(RowEffectContext& context) {
  Channel& channel = context.channel;
  if (context.y != 0) channel.fine_down_speed = context.y;
  channel.period = slide_period(channel.period, PORTAMENTO_UNIT * channel.fine_down_speed);
}

void vibrato_control(RowEffectContext& context) {
  Channel& channel = context.channel;
  channel.waveforms = static_cast<uint8_t>((channel.waveforms & TREMOLO_CONTROL) | context.y);
}

// Changes the play's finetune of the sample, so every later note on it in this play plays
// with the new finetune; the module's record stays as loaded.
void set_finetune(RowEffectContext& context) {
  context.finetune = static_cast<int8_t>(context.y);
}

void pattern_loop(RowEffectContext& context) {
  Channel& channel = context.channel;
  if (context.y == 0) {
    channel.loop_row = context.song.row;
    return;
  }
  if (channel.loop_count == 0) {
    channel.loop_count = context.y;
  } else {
    channel.loop_count -= 1;
  }
  if (channel.loop_count != 0) context.song.next_row = channel.loop_row;
}

void tremolo_control(RowEffectContext& context) {
  Channel& channel = context.channel;
  channel.waveforms = static_cast<uint8_t>((channel.waveforms & VIBRATO_CONTROL) |
                                           (context.y << TREMOLO_CONTROL_SHIFT));
}

void set_panning(RowEffectContext& context) {
  context.channel.panning = context.y * PANNING_UNIT;
  context.channel.flags |= UPDATE_PANNING;
}

// EAx stores -x and EBx stores x, so a zero parameter repeats the last of either direction.
void fine_volume_slide_up(RowEffectContext& context) {
  Channel& channel = context.channel;
  if (context.y != 0) channel.fine_volume_slide = static_cast<int8_t>(-context.y);
  channel.volume -= channel.fine_volume_slide;
}

void fine_volume_slide_down(RowEffectContext& context) {
  Channel& channel = context.channel;
  if (context.y != 0) channel.fine_volume_slide = static_cast<int8_t>(context.y);
  channel.volume -= channel.fine_volume_slide;
}

// The note waits for its tick; until then the voice keeps what the channel had before the row.
void hold_delayed_note(RowEffectContext& context) {
  Channel& channel = context.channel;
  channel.period = context.row_start_period;
  channel.volume = context.row_start_volume;
  channel.panning = context.row_start_panning;
  channel.flags = 0;
}

// Taken at the speed of this moment: a later F in the same row does not stretch the delay.
void pattern_delay(RowEffectContext& context) {
  context.song.pattern_delay = context.y * context.song.speed;
}

// ---- Later ticks --------------------------------------------------------------------------

void no_tick_work(TickEffectContext&) {}

bool on_interval(int32_t tick, uint8_t interval) {
  return interval != 0 && tick % interval == 0;
}

void retrigger(TickEffectContext& context) {
  if (on_interval(context.song.tick, context.y)) {
    context.channel.flags |= START_NOTE | UPDATE_VOLUME | UPDATE_FREQUENCY;
  }
}

void note_cut(TickEffectContext& context) {
  if (context.song.tick != context.y) return;
  context.channel.volume = 0;
  context.channel.flags |= UPDATE_VOLUME;
}

// Before its tick (and for ever when the tick lies beyond the row) nothing reaches the voice
// but the frequency the auto-vibrato asks for: the old note sounds on unchanged.
void fire_delayed_note(TickEffectContext& context) {
  Channel& channel = context.channel;
  if (context.song.tick != context.y) {
    channel.flags = 0;
    return;
  }
  start_instrument(channel, context.sample);
  channel.period = channel.note_period;
  channel.flags |= START_NOTE | UPDATE_FREQUENCY;
  volume_column_row_start(channel, context.cell.volume);
}

}  // namespace

constexpr RowEffectHandler EXTENDED_ROW_HANDLERS[EXTENDED_EFFECT_COUNT] = {
    no_row_work,             // E0
    fine_portamento_up,      // E1
    fine_portamento_down,    // E2
    no_row_work,             // E3 glissando control: not supported
    vibrato_control,         // E4
    set_finetune,            // E5
    pattern_loop,            // E6
    tremolo_control,         // E7
    set_panning,             // E8
    no_row_work,             // E9 retrigger: later ticks
    fine_volume_slide_up,    // EA
    fine_volume_slide_down,  // EB
    no_row_work,             // EC note cut: later ticks
    hold_delayed_note,       // ED
    pattern_delay,           // EE
    no_row_work,             // EF
};
// A short initializer would leave null slots behind; this catches one.
static_assert(std::ranges::none_of(EXTENDED_ROW_HANDLERS, [](RowEffectHandler h) { return !h; }),
              "one handler for each of the 16 extended effects");

constexpr TickEffectHandler EXTENDED_TICK_HANDLERS[EXTENDED_EFFECT_COUNT] = {
    no_tick_work,       // E0
    no_tick_work,       // E1 fine portamento up: tick 0 only
    no_tick_work,       // E2 fine portamento down: tick 0 only
    no_tick_work,       // E3
    no_tick_work,       // E4
    no_tick_work,       // E5
    no_tick_work,       // E6
    no_tick_work,       // E7
    no_tick_work,       // E8
    retrigger,          // E9
    no_tick_work,       // EA fine volume slide up: tick 0 only
    no_tick_work,       // EB fine volume slide down: tick 0 only
    note_cut,           // EC
    fire_delayed_note,  // ED
    no_tick_work,       // EE
    no_tick_work,       // EF
};
static_assert(std::ranges::none_of(EXTENDED_TICK_HANDLERS, [](TickEffectHandler h) { return !h; }),
              "one handler for each of the 16 extended effects");
