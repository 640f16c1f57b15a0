// Ticks 1 and later of a row: envelopes, fadeout, the volume column, the tick half of the
// row's effect, then the voice update.
#include "sequencer/tick_processing.h"

#include <algorithm>

#include "sequencer/effects.h"
#include "sequencer/envelopes.h"
#include "sequencer/nibbles.h"
#include "sequencer/pattern_cells.h"
#include "sequencer/voice_update.h"
#include "sequencer/volume_column.h"

namespace {

void process_channel(Sequencer& sequencer, const Pattern& pattern, uint32_t c) {
  Song& song = sequencer.song;
  Channel& channel = sequencer.channels[c];
  const Cell& cell = cell_at(song, pattern, song.row, c);
  const Instrument& instrument = channel_instrument(song, channel);
  // Instrument and pattern_note come from tick 0, not from this cell: on a tone portamento row
  // they still name the old note's sample.
  const Sample& sample = *find_sample(instrument, channel.pattern_note);

  // Offsets last one tick; a step that wants one must set it again.
  channel.volume_offset = 0;
  channel.period_offset = 0;
  // Starts empty, unlike tick 0: the voice keeps its volume, panning and step unless something
  // below sets the matching flag.
  channel.flags = 0;
  if (instrument.volume_type & ENVELOPE_ON)
    envelope_step(channel, instrument, EnvelopeKind::volume);
  if (instrument.panning_type & ENVELOPE_ON)
    envelope_step(channel, instrument, EnvelopeKind::panning);
  if (channel.key_off) {
    channel.fadeout_volume = std::max(channel.fadeout_volume - int32_t{instrument.fadeout}, 0);
    // Needed because the flags start at 0 here; without it the fade alone would not reach the
    // voice.
    channel.flags |= UPDATE_VOLUME;
  }
  volume_column_tick(channel, cell.volume);
  // Effect 0 passes too, since arpeggio works on these ticks; effects past the table, such as X,
  // do their work at tick 0.
  if (cell.effect <= LAST_TICK_EFFECT) {
    TickEffectContext context{song,
                              channel,
                              cell,
                              cell.parameter,
                              high_nibble(cell.parameter),
                              low_nibble(cell.parameter),
                              instrument,
                              sample,
                              finetune_of(sequencer, sample)};
    TICK_EFFECT_HANDLERS[cell.effect](context);
  }
  update_voice(song, channel, sample, instrument);
}

}  // namespace

void process_tick(Sequencer& sequencer) {
  Song& song = sequencer.song;
  // The row is used unchecked, so process_row must already have brought it inside this pattern.
  const Pattern& pattern = current_pattern(song);
  for (uint32_t c = 0; c < song.module->channel_count; ++c) process_channel(sequencer, pattern, c);
}
