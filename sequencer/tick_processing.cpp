// Ticks 1 and later of a row: envelopes, fadeout, the volume column's continuous commands and
// the tick half of the row's effect, then the voice update.
#include "sequencer/tick_processing.h"

#include <algorithm>

#include "sequencer/effects.h"
#include "sequencer/envelopes.h"
#include "sequencer/oscillators.h"
#include "sequencer/pattern_cells.h"
#include "sequencer/voice_update.h"

namespace {

uint8_t low_nibble(uint8_t v) {
  return v & 0x0F;
}
uint8_t high_nibble(uint8_t v) {
  return v >> 4;
}

// The volume column at later ticks, one entry per high nibble of the volume byte. Results are
// left unclamped: the voice update clamps them.
using VolumeColumnTick = void (*)(Channel& channel, uint8_t v);

void no_volume_work(Channel&, uint8_t) {}
void volume_down(Channel& channel, uint8_t v) {
  channel.volume -= low_nibble(v);
  channel.flags |= UPDATE_VOLUME;
}
void volume_up(Channel& channel, uint8_t v) {
  channel.volume += low_nibble(v);
  channel.flags |= UPDATE_VOLUME;
}
void panning_left(Channel& channel, uint8_t v) {
  channel.panning -= low_nibble(v);
  channel.flags |= UPDATE_PANNING;
}
void panning_right(Channel& channel, uint8_t v) {
  channel.panning += low_nibble(v);
  channel.flags |= UPDATE_PANNING;
}
// Bx sets the depth on every tick, 0 included, so the phase runs on even at depth 0.
void vibrato(Channel& channel, uint8_t v) {
  channel.vibrato_depth = low_nibble(v);
  vibrato_step(channel);
  vibrato_advance(channel);
}
void tone_portamento(Channel& channel, uint8_t) {
  tone_portamento_step(channel);
}

constexpr VolumeColumnTick VOLUME_COLUMN_TICK[16] = {
    no_volume_work,   // 0x00..0x0F
    no_volume_work,   // 0x10..0x1F set volume: tick 0 only
    no_volume_work,   // 0x20..0x2F
    no_volume_work,   // 0x30..0x3F
    no_volume_work,   // 0x40..0x4F
    no_volume_work,   // 0x50..0x5F
    volume_down,      // 0x60..0x6F
    volume_up,        // 0x70..0x7F
    no_volume_work,   // 0x80..0x8F fine slide: tick 0 only
    no_volume_work,   // 0x90..0x9F fine slide: tick 0 only
    no_volume_work,   // 0xA0..0xAF vibrato speed: tick 0 only
    vibrato,          // 0xB0..0xBF
    no_volume_work,   // 0xC0..0xCF set panning: tick 0 only
    panning_left,     // 0xD0..0xDF
    panning_right,    // 0xE0..0xEF
    tone_portamento,  // 0xF0..0xFF
};

void process_channel(Sequencer& sequencer, const Pattern& pattern, uint32_t c) {
  Song& song = sequencer.song;
  Channel& channel = sequencer.channels[c];
  const Cell& cell = cell_at(song, pattern, song.row, c);
  const Instrument& instrument = channel_instrument(song, channel);
  Sample& sample = *find_sample(instrument, channel.pattern_note);

  channel.volume_offset = 0;
  channel.period_offset = 0;
  channel.flags = 0;
  if (instrument.volume_type & ENVELOPE_ON)
    envelope_step(channel, instrument, EnvelopeKind::volume);
  if (instrument.panning_type & ENVELOPE_ON)
    envelope_step(channel, instrument, EnvelopeKind::panning);
  if (channel.key_off) {
    channel.fadeout_volume = std::max(channel.fadeout_volume - int32_t{instrument.fadeout}, 0);
    channel.flags |= UPDATE_VOLUME;
  }
  VOLUME_COLUMN_TICK[high_nibble(cell.volume)](channel, cell.volume);
  if (cell.effect <= LAST_TICK_EFFECT) {
    TickEffectContext context{song,
                              channel,
                              cell,
                              cell.parameter,
                              high_nibble(cell.parameter),
                              low_nibble(cell.parameter),
                              instrument,
                              sample};
    TICK_EFFECT_HANDLERS[cell.effect](context);
  }
  update_voice(song, channel, sample, instrument);
}

}  // namespace

void process_tick(Sequencer& sequencer) {
  Song& song = sequencer.song;
  const Pattern& pattern = current_pattern(song);
  for (uint32_t c = 0; c < song.channel_count; ++c) process_channel(sequencer, pattern, c);
}
