// Ticks 1 and later of a row: the continuous half of each effect, from the memories that
// tick 0 filled. Extended effects live in extended_effects.cpp.
#include <algorithm>
#include <iterator>

#include "sequencer/effect_units.h"
#include "sequencer/effects.h"
#include "sequencer/extended_effects.h"
#include "sequencer/nibbles.h"
#include "sequencer/oscillators.h"
#include "sequencer/period_slide.h"

namespace {

// Portamento up stops here in both frequency modes; down has no limit.
constexpr int32_t MIN_PORTAMENTO_PERIOD = 56;
constexpr int32_t MAX_PANNING = 255;
constexpr size_t RETRIGGER_VOLUME_CODES = 16;  // one per value of x in Rxy

void no_tick_work(TickEffectContext&) {}

void arpeggio(TickEffectContext& context) {
  if (context.parameter == 0) return;
  arpeggio_step(context.song, context.channel, context.finetune, context.x, context.y);
}

// Both slides drop the period offset, so a volume-column vibrato of the same tick is undone.
void portamento_up(TickEffectContext& context) {
  Channel& channel = context.channel;
  const int32_t period =
      slide_period(channel.period, -PORTAMENTO_UNIT * channel.portamento_up_speed);
  channel.period = std::max(period, MIN_PORTAMENTO_PERIOD);
  channel.period_offset = 0;
  channel.flags |= UPDATE_FREQUENCY;
}

void portamento_down(TickEffectContext& context) {
  Channel& channel = context.channel;
  channel.period = slide_period(channel.period, PORTAMENTO_UNIT * channel.portamento_down_speed);
  channel.period_offset = 0;
  channel.flags |= UPDATE_FREQUENCY;
}

void tone_portamento(TickEffectContext& context) {
  tone_portamento_step(context.channel);
}

void vibrato(TickEffectContext& context) {
  vibrato_step(context.channel);
  vibrato_advance(context.channel);
}

// Up wins when both nibbles are set. Not clamped: the voice update clamps the volume.
void volume_slide(TickEffectContext& context) {
  Channel& channel = context.channel;
  const uint8_t up = high_nibble(channel.volume_slide);
  if (up != 0) {
    channel.volume += up;
  } else {
    channel.volume -= low_nibble(channel.volume_slide);
  }
  channel.flags |= UPDATE_VOLUME;
}

void tone_portamento_volume_slide(TickEffectContext& context) {
  tone_portamento(context);
  volume_slide(context);
}

void vibrato_volume_slide(TickEffectContext& context) {
  vibrato(context);
  volume_slide(context);
}

void tremolo(TickEffectContext& context) {
  tremolo_step(context.channel);
}

void extended(TickEffectContext& context) {
  EXTENDED_TICK_HANDLERS[context.x](context);
}

// No channel flag: the new level reaches each voice at its channel's next volume update.
void global_volume_slide(TickEffectContext& context) {
  Song& song = context.song;
  const uint8_t up = high_nibble(song.global_volume_slide);
  if (up != 0) {
    song.global_volume = std::min(song.global_volume + up, MAX_GLOBAL_VOLUME);
  } else {
    song.global_volume = std::max(song.global_volume - low_nibble(song.global_volume_slide), 0);
  }
}

void panning_slide(TickEffectContext& context) {
  Channel& channel = context.channel;
  const uint8_t right = high_nibble(channel.panning_slide);
  // In 64 bits: the volume column may have left the panning anywhere in 32.
  const int64_t panning = channel.panning;
  if (right != 0) {
    channel.panning = static_cast<int32_t>(std::min<int64_t>(panning + right, MAX_PANNING));
  } else {
    channel.panning =
        static_cast<int32_t>(std::max<int64_t>(panning - low_nibble(channel.panning_slide), 0));
  }
  channel.flags |= UPDATE_PANNING;
}

// Rxy's volume codes x, applied at each retrigger.
using RetriggerVolume = int32_t (*)(int32_t volume);

int32_t keep(int32_t volume) {
  return volume;
}
template <int32_t Delta>
int32_t add(int32_t volume) {
  return volume + Delta;
}
int32_t two_thirds(int32_t volume) {
  return volume * 2 / 3;
}
int32_t half(int32_t volume) {
  return volume >> 1;
}
int32_t one_and_a_half(int32_t volume) {
  return (volume * 3) >> 1;
}
int32_t twice(int32_t volume) {
  return volume * 2;
}

constexpr RetriggerVolume RETRIGGER_VOLUMES[] = {
    keep, add<-1>, add<-2>, add<-4>, add<-8>, add<-16>, two_thirds,     half,
    keep, add<1>,  add<2>,  add<4>,  add<8>,  add<16>,  one_and_a_half, twice,
};
static_assert(std::size(RETRIGGER_VOLUMES) == RETRIGGER_VOLUME_CODES, "one volume code per nibble");

void multi_retrigger(TickEffectContext& context) {
  Channel& channel = context.channel;
  const uint8_t interval = channel.retrigger_interval;
  if (interval == 0 || context.song.tick % interval != 0) return;
  channel.flags |= START_NOTE;
  const uint8_t code = channel.retrigger_volume;
  if (code == 0) return;
  channel.flags |= UPDATE_VOLUME;
  channel.volume = RETRIGGER_VOLUMES[low_nibble(code)](channel.volume);
}

void tremor(TickEffectContext& context) {
  tremor_step(context.channel);
}

}  // namespace

constexpr TickEffectHandler TICK_EFFECT_HANDLERS[LAST_TICK_EFFECT + 1] = {
    arpeggio,                      // 0
    portamento_up,                 // 1
    portamento_down,               // 2
    tone_portamento,               // 3
    vibrato,                       // 4
    tone_portamento_volume_slide,  // 5
    vibrato_volume_slide,          // 6
    tremolo,                       // 7
    no_tick_work,                  // 8 set panning: tick 0 only
    no_tick_work,                  // 9 sample offset: tick 0 only
    volume_slide,                  // A
    no_tick_work,                  // B position jump: tick 0 only
    no_tick_work,                  // C set volume: tick 0 only
    no_tick_work,                  // D pattern break: tick 0 only
    extended,                      // E
    no_tick_work,                  // F speed and tempo: tick 0 only
    no_tick_work,                  // G global volume: tick 0 only
    global_volume_slide,           // H
    no_tick_work,                  // I
    no_tick_work,                  // J
    no_tick_work,                  // K key off: tick 0 only
    no_tick_work,                  // L envelope position: tick 0 only
    no_tick_work,                  // M
    no_tick_work,                  // N
    no_tick_work,                  // O
    panning_slide,                 // P
    no_tick_work,                  // Q
    multi_retrigger,               // R
    no_tick_work,                  // S
    tremor,                        // T
};
// A short initializer would leave null slots behind; this catches one.
static_assert(std::ranges::none_of(TICK_EFFECT_HANDLERS, [](TickEffectHandler h) { return !h; }),
              "one tick handler for each effect 0..0x1D");
