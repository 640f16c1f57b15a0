// The song's length the slow, plain way, to hold the flow pass against: the whole sequencer
// replayed tick by tick (every channel, envelope and voice), every row start's flow state kept
// in a set, the played rows marked and forgotten as pattern loops jump back.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/song_clock.h"
#include "engine/song_duration.h"
#include "module/effect_numbers.h"
#include "player/prepare_playback.h"
#include "sequencer/pattern_cells.h"
#include "sequencer/row_processing.h"
#include "sequencer/tick_processing.h"

// Ends in one of three ways: the sequencer has no further row, a row start repeats, or a ceiling
// is reached. The caller's song is copied, so the replay does not change it.
inline SongDuration full_replay_duration(const Song& song,
                                         uint64_t frame_ceiling = MAX_DURATION_FRAMES) {
  const uint64_t ceiling = std::min(frame_ceiling, MAX_DURATION_FRAMES);
  auto sequencer = std::make_unique<Sequencer>();
  sequencer->song = song;
  start_sequencer(*sequencer);
  Song& flow = sequencer->song;

  // first[o] is the index of row 0 of order position o. Patterns of 64 and 32 rows give 0, 64, 96.
  // A pattern listed twice gets separate marks for each position.
  std::vector<size_t> first(song.module->song_length + 1, 0);
  for (uint32_t o = 0; o < song.module->song_length; ++o)
    first[o + 1] = first[o] + song.module->patterns[song.module->order_table[o]].row_count;
  std::vector<bool> played(first[song.module->song_length], false);
  std::set<std::vector<int64_t>> states;

  SongDuration result{0, false, false, 0};
  for (uint64_t ticks = 1;; ++ticks) {
    if (flow.tick == 0) {
      if (!begin_row(flow)) break;
      // Must come before the row index is formed, or a row past the pattern's end would fall on
      // the next position's marks.
      if (flow.row >= current_pattern(flow).row_count) flow.row = 0;
      std::vector<int64_t> state{flow.order, flow.row, flow.speed, flow.pattern_delay,
                                 flow.frames_per_tick};
      for (uint32_t c = 0; c < song.module->channel_count; ++c) {
        state.push_back(sequencer->channels[c].loop_row);
        state.push_back(sequencer->channels[c].loop_count);
      }
      const size_t row_index = first[flow.order] + flow.row;
      // Forgotten marks let a pattern loop replay its rows; the state set still catches one that
      // comes back with the same counters. The repeated row adds no frames.
      if (!states.insert(state).second || played[row_index]) {
        result.loops = true;
        break;
      }
      played[row_index] = true;
      const Pattern& pattern = process_row(*sequencer);
      plan_next_row(flow, pattern, true);
      bool loop_jumped = false;
      for (uint32_t c = 0; c < song.module->channel_count; ++c) {
        const Cell& cell = cell_at(flow, pattern, flow.row, c);
        // Looked at after process_row, when a non-zero count means this channel's loop is still
        // running.
        if (cell.effect == EFFECT_EXTENDED && (cell.parameter >> 4) == EXTENDED_PATTERN_LOOP &&
            (cell.parameter & 0x0F) != 0 && sequencer->channels[c].loop_count != 0)
          loop_jumped = true;
      }
      const int32_t order = flow.next_order >= 0 ? flow.next_order : flow.order;
      // A jump from row 12 back to row 4 forgets rows 4 to 12, both included.
      if (loop_jumped && order == flow.order && flow.next_row <= flow.row)
        for (int32_t r = flow.next_row; r <= flow.row; ++r) played[first[flow.order] + r] = false;
    } else {
      process_tick(*sequencer);
    }
    count_tick(flow);
    // A tick counts as at least one frame, so the total always grows towards the ceiling.
    result.frames += std::max(flow.frames_per_tick, uint32_t{1});
    if (result.frames >= ceiling || ticks >= MAX_DURATION_TICKS) {
      // With a ceiling of 1000 and ticks of 882 frames, the second tick reaches 1764 and 1000 is
      // reported.
      result.frames = std::min(result.frames, ceiling);
      result.capped = true;
      break;
    }
  }
  return result;
}
