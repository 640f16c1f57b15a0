/*
 * Finds a song's length by running its row and tick processing on a private sequencer and adding
 * up frames_per_tick. At the first tick of each row the row is checked against a map of those
 * played; the run stops at the song's end, at a repeated row or at a ceiling. Sample finetunes are
 * shared with the caller's module, so they are saved before the run and written back after it.
 */
#include "player/song_duration.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "module/effect_numbers.h"
#include "player/prepare_playback.h"
#include "player/song_clock.h"
#include "sequencer/pattern_cells.h"
#include "sequencer/row_processing.h"
#include "sequencer/tick_processing.h"

namespace {

constexpr uint8_t EXTENDED_PATTERN_LOOP = 6;

// One flag per (order, row) of the song, rows counted by each order's pattern.
class PlayedRows {
 public:
  // Running row totals: patterns of 64, 32 and 64 rows give 0, 64, 96, 160, so order 1 row 5 is
  // flag 69, and the last total is the size of the map.
  explicit PlayedRows(const Song& song) : first_(song.song_length + 1, 0) {
    for (uint32_t o = 0; o < song.song_length; ++o)
      first_[o + 1] = first_[o] + song.patterns[song.order_table[o]].row_count;
    played_.assign(first_[song.song_length], false);
  }
  // Marks the row; false when it had been played already.
  bool mark(int32_t order, int32_t row) {
    const size_t i = first_[order] + row;
    if (played_[i]) return false;
    played_[i] = true;
    return true;
  }
  void forget(int32_t order, int32_t first_row, int32_t last_row) {
    for (int32_t r = first_row; r <= last_row; ++r) played_[first_[order] + r] = false;
  }

 private:
  std::vector<size_t> first_;  // index of each order's row 0
  std::vector<bool> played_;
};

// E5x writes finetunes into the module's shared sample records: keep them to put back.
std::vector<std::pair<Sample*, int8_t>> save_finetunes(const Song& song) {
  // A sample met twice is saved twice with the same value, as nothing has been processed yet, so
  // restoring both is harmless.
  std::vector<std::pair<Sample*, int8_t>> saved{{&empty_sample, empty_sample.finetune}};
  for (uint32_t i = 0; i < song.instrument_count; ++i)
    for (Sample* sample : song.instruments[i].samples)
      if (sample) saved.emplace_back(sample, sample->finetune);
  return saved;
}

// Whether a pattern loop in the row just processed jumped back (its count still runs).
bool pattern_loop_jumped(const Sequencer& sequencer, const Pattern& pattern) {
  const Song& song = sequencer.song;
  for (uint32_t c = 0; c < song.channel_count; ++c) {
    const Cell& cell = cell_at(song, pattern, song.row, c);
    // A parameter with a zero low digit (E60) only sets the loop start and never jumps, so it is
    // left out.
    if (cell.effect == EFFECT_EXTENDED && (cell.parameter >> 4) == EXTENDED_PATTERN_LOOP &&
        (cell.parameter & 0x0F) != 0 && sequencer.channels[c].loop_count != 0)
      return true;
  }
  return false;
}

}  // namespace

SongDuration song_duration(const Song& song) {
  auto sequencer = std::make_unique<Sequencer>();
  sequencer->song = song;
  start_sequencer(*sequencer);
  Song& flow = sequencer->song;
  const auto finetunes = save_finetunes(song);
  PlayedRows played(song);

  SongDuration result{0, false, false};
  for (uint64_t ticks = 1;; ++ticks) {
    if (flow.tick == 0) {
      if (!begin_row(flow)) break;
      const Pattern& next = current_pattern(flow);
      if (flow.row >= next.row_count) flow.row = 0;  // as row processing treats it
      if (!played.mark(flow.order, flow.row)) {
        result.loops = true;
        break;
      }
      const Pattern& pattern = process_row(*sequencer);
      plan_next_row(flow, pattern, true);
      if (pattern_loop_jumped(*sequencer, pattern)) {
        // A negative next_order means the order stays. A loop from row 15 back to row 8 clears
        // flags 8 to 15, so the repeated rows are not taken for the song looping.
        const int32_t order = flow.next_order >= 0 ? flow.next_order : flow.order;
        if (order == flow.order && flow.next_row <= flow.row)
          played.forget(flow.order, flow.next_row, flow.row);
      }
    } else {
      process_tick(*sequencer);
    }
    count_tick(flow);
    // A frames_per_tick of 0 counts as 1, so the total grows with every tick.
    result.frames += std::max(flow.frames_per_tick, uint32_t{1});
    if (result.frames >= MAX_DURATION_FRAMES || ticks >= MAX_DURATION_TICKS) {
      // The last tick may overshoot the ceiling, so the total is cut back to it.
      result.frames = std::min(result.frames, MAX_DURATION_FRAMES);
      result.capped = true;
      break;
    }
  }
  for (auto it = finetunes.rbegin(); it != finetunes.rend(); ++it) it->first->finetune = it->second;
  return result;
}
