// Tick 0 of a row: note and instrument take-over, the volume column, key-off, envelopes and
// fadeout, the row-start effect handler, then the voice update.
#include "sequencer/row_processing.h"

#include <algorithm>

#include "module/effect_numbers.h"
#include "sequencer/effects.h"
#include "sequencer/envelopes.h"
#include "sequencer/nibbles.h"
#include "sequencer/pattern_cells.h"
#include "sequencer/voice_update.h"
#include "sequencer/volume_column.h"

namespace {

constexpr uint8_t LAST_PATTERN_NOTE = 96;
constexpr uint8_t LAST_ROW_INSTRUMENT = 128;  // higher numbers leave the channel's instrument
constexpr uint8_t VOLUME_TONE_PORTAMENTO = 0xF0;
constexpr int32_t FULL_FADEOUT = 65536;
constexpr uint8_t TREMOLO_KEEPS_PHASE = 4;  // waveform controls 4..7 keep the phase on a start
constexpr uint8_t TREMOLO_CONTROL_LAST_KEEPING = 7;
constexpr uint8_t VIBRATO_KEEPS_PHASE = 4;  // vibrato control 4 and above keep the phase

bool is_tone_portamento_effect(uint8_t effect) {
  return effect == EFFECT_TONE_PORTAMENTO || effect == EFFECT_TONE_PORTAMENTO_VOLUME_SLIDE;
}

void process_channel(Sequencer& sequencer, const Pattern& pattern, uint32_t c, bool& jump_seen) {
  Song& song = sequencer.song;
  Channel& channel = sequencer.channels[c];
  const Cell& cell = cell_at(song, pattern, song.row, c);
  const bool has_note = cell.note >= 1 && cell.note <= LAST_PATTERN_NOTE;
  // Wider than the test below: a volume byte of 0xF0 or more also keeps the period, yet that row
  // still takes over its instrument and note, so the sample can change.
  const bool portamento =
      is_tone_portamento_effect(cell.effect) || cell.volume >= VOLUME_TONE_PORTAMENTO;

  // A tone portamento slides the old note towards the new one: the sample stays the old note's.
  if (!is_tone_portamento_effect(cell.effect)) {
    if (cell.instrument >= 1 && cell.instrument <= LAST_ROW_INSTRUMENT)
      channel.instrument = cell.instrument - 1;
    if (has_note) channel.pattern_note = cell.note - 1;
  }
  const Instrument& instrument = channel_instrument(song, channel);
  // Chosen by pattern_note, which effects 3 and 5 leave alone, so a portamento's target period is
  // worked out with the old note's relative_note and finetune.
  const Sample& sample = *find_sample(instrument, channel.pattern_note);
  int8_t& finetune = finetune_of(sequencer, sample);

  // Taken before the tremolo fold, the note and the instrument change these fields, so the effect
  // handler can get back the values from before the row.
  const int32_t row_start_period = channel.period;
  const int32_t row_start_volume = channel.volume;
  const int32_t row_start_panning = channel.panning;

  // The volume a tremolo reached stays once the tremolo ends.
  if (cell.effect != EFFECT_TREMOLO && channel.last_effect == EFFECT_TREMOLO)
    channel.volume += channel.volume_offset;
  channel.last_effect = cell.effect;
  channel.volume_offset = 0;
  channel.period_offset = 0;
  // Assigned, not added: the previous tick's flags are dropped, and the steps below add to this
  // set or clear from it.
  channel.flags = UPDATE_FREQUENCY | UPDATE_VOLUME;

  if (has_note) {
    // The sum wraps at 256 before 1 is taken off: cell note 49 with relative_note -12 gives 37, so
    // note 36. A sum of 0 gives -1, which channel.note holds as 255.
    const int32_t note = static_cast<uint8_t>(cell.note + sample.relative_note) - 1;
    channel.note = static_cast<uint8_t>(note);
    channel.note_period = period_of_note(song, note, finetune);
    // In a portamento the old period stays and note_period holds the new note's. START_NOTE is set
    // all the same; the handlers of effects 3 and 5 clear it.
    if (!portamento) channel.period = channel.note_period;
    channel.flags |= START_NOTE;
  }
  // Runs before the key-off test because it clears key_off: a row with both an instrument and a
  // key-off ends up released.
  if (cell.instrument != 0) start_instrument(channel, sample);
  volume_column_row_start(channel, cell.volume);
  if (cell.note >= NOTE_KEY_OFF || cell.effect == EFFECT_KEY_OFF) channel.key_off = 1;

  if (instrument.volume_type & ENVELOPE_ON)
    envelope_step(channel, instrument, EnvelopeKind::volume);
  else if (channel.key_off)
    channel.volume_envelope_value = 0;  // no envelope to release: the note stops at once
  if (instrument.panning_type & ENVELOPE_ON)
    envelope_step(channel, instrument, EnvelopeKind::panning);
  // A release counts from this very tick. From FULL_FADEOUT, a fadeout of 1024 reaches 0 after 64
  // ticks and stays there.
  if (channel.key_off)
    channel.fadeout_volume = std::max(channel.fadeout_volume - int32_t{instrument.fadeout}, 0);

  if (cell.effect >= 1 && cell.effect <= LAST_ROW_EFFECT)
    run_row_effect(song, channel, cell, instrument, sample, finetune, row_start_period,
                   row_start_volume, row_start_panning, jump_seen);
  // Comes last because handlers still change what it reads: effect 9 sets the voice's start_offset
  // or swaps START_NOTE for STOP_VOICE.
  update_voice(song, channel, sample, instrument);
}

}  // namespace

void run_row_effect(Song& song, Channel& channel, const Cell& cell, const Instrument& instrument,
                    const Sample& sample, int8_t& finetune, int32_t row_start_period,
                    int32_t row_start_volume, int32_t row_start_panning, bool& jump_seen) {
  RowEffectContext context{song,
                           channel,
                           cell,
                           cell.parameter,
                           high_nibble(cell.parameter),
                           low_nibble(cell.parameter),
                           instrument,
                           sample,
                           finetune,
                           row_start_period,
                           row_start_volume,
                           row_start_panning,
                           jump_seen};
  ROW_EFFECT_HANDLERS[cell.effect - 1](context);
}

const Pattern& settle_current_row(Song& song) {
  const Pattern& pattern = current_pattern(song);
  // A break into a shorter pattern may name a row it does not have: that pattern starts over.
  if (song.row < 0 || song.row >= pattern.row_count) song.row = 0;
  return pattern;
}

const Pattern& process_row(Sequencer& sequencer) {
  Song& song = sequencer.song;
  const Pattern& pattern = settle_current_row(song);
  // Fresh for each row and passed through the channels in ascending order: a D after a B in a
  // lower channel leaves the order to B, while a B after a D sets the next row back to 0.
  bool jump_seen = false;
  for (uint32_t c = 0; c < song.module->channel_count; ++c)
    process_channel(sequencer, pattern, c, jump_seen);
  return pattern;
}

// Does not set START_NOTE, so an instrument number without a note renews volume and envelopes
// while the sample plays on. It adds to channel.flags, so the caller must assign them first.
void start_instrument(Channel& channel, const Sample& sample) {
  channel.volume = sample.volume;
  channel.panning = sample.panning;
  channel.volume_envelope_value = ENVELOPE_MAX_VALUE;
  channel.panning_envelope_value = PANNING_ENVELOPE_CENTRE;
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
  // With waveforms 0x94 the tremolo control is 9, so that phase restarts, while vibrato control 4
  // keeps its phase.
  const uint8_t tremolo_control = high_nibble(channel.waveforms);
  if (tremolo_control < TREMOLO_KEEPS_PHASE || tremolo_control > TREMOLO_CONTROL_LAST_KEEPING)
    channel.tremolo_position = 0;
  if (low_nibble(channel.waveforms) < VIBRATO_KEEPS_PHASE) channel.vibrato_position = 0;
  channel.flags |= UPDATE_VOLUME | UPDATE_PANNING;
}
