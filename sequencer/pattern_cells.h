// Where row and tick processing find the current pattern, a channel's cell and its instrument.
#pragma once

#include <cassert>
#include <cstdint>

#include "sequencer/channel.h"

// The pattern the order table names at the song's current order position.
inline const Pattern& current_pattern(const Song& song) {
  return song.module->patterns[song.module->order_table[song.order]];
}

// Channel c's cell in row `row` of `pattern`; `row` must be below the pattern's row_count.
inline const Cell& cell_at(const Song& song, const Pattern& pattern, int32_t row, uint32_t c) {
  assert(row >= 0 && static_cast<uint32_t>(row) < pattern.row_count && "row inside the pattern");
  assert(c < song.module->channel_count && "channel inside the song");
  return pattern_cell(pattern, static_cast<uint32_t>(row) * song.module->channel_count + c);
}

// The channel's instrument record. A channel that never had an instrument has index 0 and so
// plays the module's first instrument; only an index past the module's instruments (a module
// without any) plays the stand-in, which has no samples and no envelopes.
inline const Instrument& channel_instrument(const Song& song, const Channel& channel) {
  return channel.instrument < song.module->instrument_count
             ? song.module->instruments[channel.instrument]
             : empty_instrument;
}
