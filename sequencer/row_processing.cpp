// Tick 0 of a row: note and instrument take-over, the volume column's row-start table, key-off,
// envelopes and fadeout, the row-start effect handler, then the voice update.
#include "sequencer/row_processing.h"

#include <algorithm>

#include "sequencer/effects.h"
#include "sequencer/envelopes.h"
#include "sequencer/pattern_cells.h"
#include "sequencer/voice_update.h"

namespace {

constexpr uint8_t EFFECT_TONE_PORTAMENTO = 0x03;
constexpr uint8_t EFFECT_TONE_PORTAMENTO_VOLUME_SLIDE = 0x05;
constexpr uint8_t EFFECT_TREMOLO = 0x07;
constexpr uint8_t EFFECT_KEY_OFF = 0x14;
constexpr uint8_t LAST_PATTERN_NOTE = 96;
constexpr uint8_t LAST_ROW_INSTRUMENT = 128;  // higher numbers leave the channel's instrument
constexpr uint8_t VOLUME_TONE_PORTAMENTO = 0xF0;
constexpr uint8_t VOLUME_SET_FIRST = 0x10;
constexpr uint8_t VOLUME_SET_LAST = 0x50;
constexpr int32_t NIBBLE_SCALE = 16;  // Cx and Fx scale their nibble by 16
constexpr int32_t FULL_FADEOUT = 65536;
constexpr int32_t FULL_VOLUME_ENVELOPE = 64;
constexpr int32_t CENTRE_PANNING_ENVELOPE = 32;
constexpr uint8_t TREMOLO_KEEPS_PHASE = 4;  // waveform controls 4..7 keep the phase on a start
constexpr uint8_t TREMOLO_CONTROL_LAST_KEEPING = 7;
constexpr uint8_t VIBRATO_KEEPS_PHASE = 4;  // vibrato control 4 and above keep the phase

uint8_t low_nibble(uint8_t v) {
  return v & 0x0F;
}
uint8_t high_nibble(uint8_t v) {
  return v >> 4;
}

// The volume column at tick 0, one entry per high nibble of the volume byte.
using VolumeColumnWork = void (*)(Channel& channel, uint8_t v);

void no_volume_work(Channel&, uint8_t) {}
void set_volume(Channel& channel, uint8_t v) {
  if (v >= VOLUME_SET_FIRST && v <= VOLUME_SET_LAST) channel.volume = v - VOLUME_SET_FIRST;
}
void volume_down(Channel& channel, uint8_t v) {
  channel.volume -= low_nibble(v);
}
void volume_up(Channel& channel, uint8_t v) {
  channel.volume += low_nibble(v);
}
void set_vibrato_speed(Channel& channel, uint8_t v) {
  channel.vibrato_speed = low_nibble(v);
}
void set_vibrato_depth(Channel& channel, uint8_t v) {
  channel.vibrato_depth = low_nibble(v);
}
void set_panning(Channel& channel, uint8_t v) {
  channel.panning = low_nibble(v) * NIBBLE_SCALE;
  channel.flags |= UPDATE_PANNING;
}
void panning_left(Channel& channel, uint8_t v) {
  channel.panning -= low_nibble(v);
  channel.flags |= UPDATE_PANNING;
}
void panning_right(Channel& channel, uint8_t v) {
  channel.panning += low_nibble(v);
  channel.flags |= UPDATE_PANNING;
}
void tone_portamento(Channel& channel, uint8_t v) {
  if (low_nibble(v) != 0) channel.portamento_speed = low_nibble(v) * NIBBLE_SCALE;
  channel.flags &= ~START_NOTE;
  channel.portamento_target = channel.note_period;
}

constexpr VolumeColumnWork VOLUME_COLUMN_ROW_START[16] = {
    no_volume_work,     // 0x00..0x0F
    set_volume,         // 0x10..0x1F
    set_volume,         // 0x20..0x2F
    set_volume,         // 0x30..0x3F
    set_volume,         // 0x40..0x4F
    set_volume,         // 0x50 only
    volume_down,        // 0x60..0x6F, again on later ticks
    volume_up,          // 0x70..0x7F, again on later ticks
    volume_down,        // 0x80..0x8F, fine: tick 0 only
    volume_up,          // 0x90..0x9F, fine: tick 0 only
    set_vibrato_speed,  // 0xA0..0xAF
    set_vibrato_depth,  // 0xB0..0xBF, the vibrato runs on later ticks
    set_panning,        // 0xC0..0xCF
    panning_left,       // 0xD0..0xDF, again on later ticks
    panning_right,      // 0xE0..0xEF, again on later ticks
    tone_portamento,    // 0xF0..0xFF, the slide runs on later ticks
};

bool is_tone_portamento_effect(uint8_t effect) {
  return effect == EFFECT_TONE_PORTAMENTO || effect == EFFECT_TONE_PORTAMENTO_VOLUME_SLIDE;
}

void process_channel(Sequencer& sequencer, const Pattern& pattern, uint32_t c, bool& jump_seen) {
  Song& song = sequencer.song;
  Channel& channel = sequencer.channels[c];
  const Cell& cell = cell_at(song, pattern, song.row, c);
  const bool has_note = cell.note >= 1 && cell.note <= LAST_PATTERN_NOTE;
  const bool portamento =
      is_tone_portamento_effect(cell.effect) || cell.volume >= VOLUME_TONE_PORTAMENTO;

  // A tone portamento slides the old note towards the new one: the sample stays the old note's.
  if (!is_tone_portamento_effect(cell.effect)) {
    if (cell.instrument >= 1 && cell.instrument <= LAST_ROW_INSTRUMENT)
      channel.instrument = cell.instrument - 1;
    if (has_note) channel.pattern_note = cell.note - 1;
  }
  const Instrument& instrument = channel_instrument(song, channel);
  Sample& sample = *find_sample(instrument, channel.pattern_note);

  const int32_t row_start_period = channel.period;
  const int32_t row_start_volume = channel.volume;
  const int32_t row_start_panning = channel.panning;

  // The volume a tremolo reached stays once the tremolo ends.
  if (cell.effect != EFFECT_TREMOLO && channel.last_effect == EFFECT_TREMOLO)
    channel.volume += channel.volume_offset;
  channel.last_effect = cell.effect;
  channel.volume_offset = 0;
  channel.period_offset = 0;
  channel.flags = UPDATE_FREQUENCY | UPDATE_VOLUME;

  if (has_note) {
    const int32_t note = static_cast<uint8_t>(cell.note + sample.relative_note) - 1;
    channel.note = static_cast<uint8_t>(note);
    channel.note_period = period_of_note(song, note, sample);
    if (!portamento) channel.period = channel.note_period;
    channel.flags |= START_NOTE;
  }
  if (cell.instrument != 0) start_instrument(channel, sample);
  volume_column_row_start(channel, cell.volume);
  if (cell.note >= NOTE_KEY_OFF || cell.effect == EFFECT_KEY_OFF) channel.key_off = 1;

  if (instrument.volume_type & ENVELOPE_ON)
    envelope_step(channel, instrument, EnvelopeKind::volume);
  else if (channel.key_off)
    channel.volume_envelope_value = 0;  // no envelope to release: the note stops at once
  if (instrument.panning_type & ENVELOPE_ON)
    envelope_step(channel, instrument, EnvelopeKind::panning);
  if (channel.key_off)
    channel.fadeout_volume = std::max(channel.fadeout_volume - int32_t{instrument.fadeout}, 0);

  if (cell.effect >= 1 && cell.effect <= LAST_ROW_EFFECT) {
    RowEffectContext context{song,
                             channel,
                             cell,
                             cell.parameter,
                             high_nibble(cell.parameter),
                             low_nibble(cell.parameter),
                             instrument,
                             sample,
                             row_start_period,
                             row_start_volume,
                             row_start_panning,
                             jump_seen};
    ROW_EFFECT_HANDLERS[cell.effect - 1](context);
  }
  update_voice(song, channel, sample, instrument);
}

}  // namespace

const Pattern& process_row(Sequencer& sequencer) {
  Song& song = sequencer.song;
  const Pattern& pattern = current_pattern(song);
  // A break into a shorter pattern may name a row it does not have: that pattern starts over.
  if (song.row < 0 || song.row >= pattern.row_count) song.row = 0;
  bool jump_seen = false;
  for (uint32_t c = 0; c < song.channel_count; ++c)
    process_channel(sequencer, pattern, c, jump_seen);
  return pattern;
}

void start_instrument(Channel& channel, const Sample& sample) {
  channel.volume = sample.volume;
  channel.panning = sample.panning;
  channel.volume_envelope_value = FULL_VOLUME_ENVELOPE;
  channel.panning_envelope_value = CENTRE_PANNING_ENVELOPE;
  channel.fadeout_volume = FULL_FADEOUT;
  channel.volume_envelope_tick = 0;
  channel.volume_envelope_point = 0;
  channel.volume_envelope_slope = 0;
  channel.panning_envelope_point = 0;
  channel.panning_envelope_tick = 0;
  channel.panning_envelope_slope = 0;
  channel.auto_vibrato_sweep = 0;
  channel.auto_vibrato_position = 0;
  channel.key_off = 0;
  channel.volume_envelope_done = 0;
  channel.panning_envelope_done = 0;
  const uint8_t tremolo_control = high_nibble(channel.waveforms);
  if (tremolo_control < TREMOLO_KEEPS_PHASE || tremolo_control > TREMOLO_CONTROL_LAST_KEEPING)
    channel.tremolo_position = 0;
  if (low_nibble(channel.waveforms) < VIBRATO_KEEPS_PHASE) channel.vibrato_position = 0;
  channel.flags |= UPDATE_VOLUME | UPDATE_PANNING;
}

void volume_column_row_start(Channel& channel, uint8_t volume) {
  VOLUME_COLUMN_ROW_START[high_nibble(volume)](channel, volume);
}
