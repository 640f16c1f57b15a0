#include "engine/song_flow.h"

#include <algorithm>
#include <cstddef>

#include "engine/song_clock.h"
#include "module/effect_numbers.h"
#include "sequencer/nibbles.h"
#include "sequencer/pattern_cells.h"
#include "sequencer/row_processing.h"
#include "sequencer/tempo.h"

namespace {

// The row-start effects that write the clock's fields (next_order, next_row, speed,
// frames_per_tick, pattern_delay) or a channel's loop. No later-tick effect writes any of them.
bool steers_flow(const Cell& cell) {
  // The four lie in one range (B, D, E, F): most cells are ruled out by its two bounds.
  static_assert(EFFECT_POSITION_JUMP < EFFECT_PATTERN_BREAK &&
                EFFECT_PATTERN_BREAK < EFFECT_EXTENDED && EFFECT_EXTENDED < EFFECT_SPEED_TEMPO);
  if (cell.effect < EFFECT_POSITION_JUMP || cell.effect > EFFECT_SPEED_TEMPO) return false;
  switch (cell.effect) {
    case EFFECT_POSITION_JUMP:
    case EFFECT_PATTERN_BREAK:
    case EFFECT_SPEED_TEMPO:
      return true;
    case EFFECT_EXTENDED: {
      const uint8_t command = high_nibble(cell.parameter);
      return command == EXTENDED_PATTERN_LOOP || command == EXTENDED_PATTERN_DELAY;
    }
    default:
      return false;
  }
}

enum class Steer { JUMP, BREAK, SPEED, TEMPO, LOOP, DELAY };

Steer steer_of(const Cell& cell) {
  switch (cell.effect) {
    case EFFECT_POSITION_JUMP:
      return Steer::JUMP;
    case EFFECT_PATTERN_BREAK:
      return Steer::BREAK;
    case EFFECT_SPEED_TEMPO:
      return cell.parameter < FIRST_TEMPO ? Steer::SPEED : Steer::TEMPO;
    default:
      return high_nibble(cell.parameter) == EXTENDED_PATTERN_LOOP ? Steer::LOOP : Steer::DELAY;
  }
}

// Appends the cells of one row whose writes outlast the row or are read in it. Within a row a
// jump overwrites all that an earlier jump or break wrote (both fields and the jump marker,
// which only a break in between reads, itself overwritten); a break overwrites an earlier
// break after the same jumps; a pattern delay overwrites an earlier one; a tempo an earlier
// tempo; and a speed an earlier speed that no pattern delay read in between. Only a pattern
// delay reads the speed, and nothing in the row reads the tempo or the delay. Each loop
// keeps its channel's own count, so every loop stays. Many channels setting the speed on every
// row of a loop thus cost the pass one call, not one per channel.
void keep_what_lasts(const std::vector<FlowCell>& row, std::vector<FlowCell>& kept) {
  const auto last = [&row](auto matches) {
    for (size_t i = row.size(); i > 0; --i)
      if (matches(steer_of(row[i - 1].cell))) return static_cast<ptrdiff_t>(i - 1);
    return ptrdiff_t{-1};
  };
  const ptrdiff_t last_jump = last([](Steer s) { return s == Steer::JUMP; });
  const ptrdiff_t last_break = last([](Steer s) { return s == Steer::BREAK; });
  const ptrdiff_t last_delay = last([](Steer s) { return s == Steer::DELAY; });
  const ptrdiff_t last_tempo = last([](Steer s) { return s == Steer::TEMPO; });
  const ptrdiff_t last_speed = last([](Steer s) { return s == Steer::SPEED; });
  ptrdiff_t speed_read = -1;  // the speed the kept pattern delay reads
  for (ptrdiff_t i = 0; i < last_delay; ++i)
    if (steer_of(row[i].cell) == Steer::SPEED) speed_read = i;
  for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(row.size()); ++i) {
    bool lasts = false;
    switch (steer_of(row[i].cell)) {
      case Steer::JUMP:
        lasts = i == last_jump;
        break;
      case Steer::BREAK:
        lasts = i == last_break && i > last_jump;
        break;
      case Steer::SPEED:
        lasts = i == last_speed || i == speed_read;
        break;
      case Steer::TEMPO:
        lasts = i == last_tempo;
        break;
      case Steer::DELAY:
        lasts = i == last_delay;
        break;
      case Steer::LOOP:
        lasts = true;
        break;
    }
    if (lasts) kept.push_back(row[i]);
  }
}

bool is_pattern_loop_back(const Cell& cell) {
  return cell.effect == EFFECT_EXTENDED && high_nibble(cell.parameter) == EXTENDED_PATTERN_LOOP &&
         low_nibble(cell.parameter) != 0;
}

}  // namespace

FlowCells::FlowCells(const Song& song) : song_(song), patterns_(song.module->pattern_count) {}

const FlowCells::PatternCells& FlowCells::cells_up_to(uint32_t p, int32_t last_row) const {
  PatternCells& found = patterns_[p];
  if (found.rows_read > last_row) return found;
  const Pattern& pattern = song_.module->patterns[p];
  const uint32_t channels = song_.module->channel_count;
  std::vector<FlowCell> row_cells;
  // Rows past the cells the file held are empty and steer nothing: the scan ends there.
  int32_t row = found.rows_read;
  for (; row <= last_row && static_cast<uint32_t>(row) * channels < pattern.stored_cells; ++row) {
    const uint32_t first = static_cast<uint32_t>(row) * channels;
    const Cell* cells = pattern.cells + first;
    const uint32_t count = std::min(channels, pattern.stored_cells - first);
    row_cells.clear();
    for (uint32_t c = 0; c < count; ++c)
      if (steers_flow(cells[c])) row_cells.push_back({c, cells[c]});
    // Row offsets only for patterns that need them: most patterns steer nothing.
    if (row_cells.empty() && found.row_first.empty()) continue;
    if (found.row_first.empty()) found.row_first.assign(row + 1, 0);
    keep_what_lasts(row_cells, found.cells);
    found.row_first.push_back(found.cells.size());
  }
  if (!found.row_first.empty())
    found.row_first.resize(static_cast<size_t>(last_row) + 2, found.cells.size());
  found.rows_read = last_row + 1;
  return found;
}

std::span<const FlowCell> FlowCells::of_row(uint32_t pattern, int32_t row) const {
  const PatternCells& found = cells_up_to(pattern, row);
  if (found.row_first.empty()) return {};
  const uint32_t first = found.row_first[row];
  return {found.cells.data() + first, found.row_first[row + 1] - first};
}

void start_flow(FlowState& flow, const Song& song) {
  flow.song = song;
  start_song_clock(flow.song);
  for (Channel& channel : flow.channels) channel = Channel{};
  flow.handler_sample = Sample{};
  flow.handler_finetune = 0;
}

bool begin_flow_row(FlowState& flow) {
  Song& song = flow.song;
  if (!begin_row(song)) return false;
  settle_current_row(song);
  return true;
}

FlowRow run_flow_row(FlowState& flow, const FlowCells& cells) {
  Song& song = flow.song;
  const Pattern& pattern = current_pattern(song);
  bool jump_seen = false;
  bool loop_jumped = false;
  for (const FlowCell& steering : cells.of_row(song.module->order_table[song.order], song.row)) {
    const Cell& cell = steering.cell;
    Channel& channel = flow.channels[steering.channel];
    run_row_effect(song, channel, cell, empty_instrument, flow.handler_sample,
                   flow.handler_finetune, 0, 0, 0, jump_seen);
    if (is_pattern_loop_back(cell) && channel.loop_count != 0) loop_jumped = true;
  }
  plan_next_row(song, pattern, true);
  return {finish_row(song), loop_jumped};
}

bool same_flow(const FlowState& a, const FlowState& b) {
  const Song& x = a.song;
  const Song& y = b.song;
  if (x.order != y.order || x.row != y.row || x.speed != y.speed ||
      x.pattern_delay != y.pattern_delay || x.frames_per_tick != y.frames_per_tick ||
      x.next_order != y.next_order || x.next_row != y.next_row || x.tick != y.tick)
    return false;
  for (uint32_t c = 0; c < x.module->channel_count; ++c)
    if (a.channels[c].loop_row != b.channels[c].loop_row ||
        a.channels[c].loop_count != b.channels[c].loop_count)
      return false;
  return true;
}
