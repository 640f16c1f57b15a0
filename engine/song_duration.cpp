#include "engine/song_duration.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/song_flow.h"

namespace {

constexpr uint64_t CANCEL_CHECK_ROWS = 4096;  // rows between looks at the cancel flag

// The frame each (order, row) of the song started at. An order's rows are kept as far as the
// walk has reached in it, growing by doubling: a header may claim 256 orders of 65,536 rows,
// and a pass that plays a few of them pays for those alone.
class PlayedRows {
 public:
  explicit PlayedRows(const Song& song) : song_(song), played_(song.module->song_length) {}
  // Marks the row as starting at `frame`; false when it had been played already.
  bool mark(int32_t order, int32_t row, uint64_t frame) {
    std::vector<uint64_t>& rows = played_[order];
    const auto index = static_cast<size_t>(row);
    if (index >= rows.size()) {
      const size_t row_count = song_.module->patterns[song_.module->order_table[order]].row_count;
      rows.resize(std::min(std::max(index + 1, 2 * rows.size()), row_count), NOT_PLAYED);
    }
    if (rows[index] != NOT_PLAYED) return false;
    rows[index] = frame;
    return true;
  }
  void forget(int32_t order, int32_t first_row, int32_t last_row) {
    std::vector<uint64_t>& rows = played_[order];
    for (int32_t r = first_row; r <= last_row && static_cast<size_t>(r) < rows.size(); ++r)
      rows[r] = NOT_PLAYED;
  }
  // The frame the row first started at (since it was last forgotten), if it has been played.
  std::optional<uint64_t> first_frame(int32_t order, int32_t row) const {
    if (order < 0 || static_cast<size_t>(order) >= played_.size() || row < 0) return std::nullopt;
    const std::vector<uint64_t>& rows = played_[order];
    if (static_cast<size_t>(row) >= rows.size() || rows[row] == NOT_PLAYED) return std::nullopt;
    return rows[row];
  }

 private:
  static constexpr uint64_t NOT_PLAYED = UINT64_MAX;
  const Song& song_;
  std::vector<std::vector<uint64_t>> played_;  // per order, from its row 0
};

// Watches the row starts of one walk for a state seen before, keeping a single saved state
// that moves on after 1, 2, 4, 8 ... rows. Once the walk circles, a saved state comes to lie
// on the circle with a window at least as long as the circle, and the first match then gives
// the circle's length; that happens before 3 x the first repeat + 1 row starts.
class RepeatWatch {
 public:
  // True when the state at row start `index` equals the saved one; period() is then the
  // length of the circle.
  bool seen_again(const FlowState& flow, uint64_t index) {
    if (saved_ && same_flow(flow, *saved_)) {
      period_ = index - saved_index_;
      return true;
    }
    if (!saved_ || index - saved_index_ == window_) {
      if (saved_) window_ *= 2;
      saved_ = std::make_unique<FlowState>(flow);
      saved_index_ = index;
    }
    return false;
  }
  uint64_t period() const { return period_; }

 private:
  std::unique_ptr<FlowState> saved_;
  uint64_t saved_index_ = 0;
  uint64_t window_ = 1;
  uint64_t period_ = 0;
};

// A walk of the flow alone, row start by row start, counting the frames before the current
// row.
struct FlowWalk {
  FlowState flow;
  uint64_t frames = 0;
  uint64_t index = 0;  // row starts before the current one

  explicit FlowWalk(const Song& song) { start_flow(flow, song); }
  // Starts the first row; false when the song has no row to play.
  bool begin() { return begin_flow_row(flow); }
  // Plays the current row's flow and starts the next row; false when the song has ended.
  bool step(const FlowCells& cells) {
    const FlowRow row = run_flow_row(flow, cells);
    frames += uint64_t{row.ticks} * std::max(flow.song.frames_per_tick, uint32_t{1});
    ++index;
    return begin_flow_row(flow);
  }
};

struct Repeat {
  uint64_t index;        // the first row start whose state came before
  uint64_t frames;       // frames before it
  uint64_t loop_frames;  // frames before that state's first time
};

// The first row start whose state came before, on a walk that circles `period` row starts
// long: the first state that comes back starts the circle, where a walk one circle ahead meets
// a walk from the start.
Repeat circle_start(const Song& song, const FlowCells& cells, uint64_t period) {
  FlowWalk behind(song);
  FlowWalk ahead(song);
  behind.begin();
  ahead.begin();
  for (uint64_t i = 0; i < period; ++i) ahead.step(cells);
  while (!same_flow(behind.flow, ahead.flow)) {
    behind.step(cells);
    ahead.step(cells);
  }
  return {ahead.index, ahead.frames, behind.frames};
}

// The first row start at or before `last` whose whole flow state has been seen before, if any,
// given `anchor`, a row start of the same walk after `last` or at it. Were there one, the walk
// would circle from it on, in a circle no longer than `last` rows, which the anchor lies on:
// so the anchor comes back within `last` rows, after exactly one circle.
std::optional<Repeat> repeat_up_to(const Song& song, const FlowCells& cells,
                                   const FlowState& anchor, uint64_t last) {
  auto walk = std::make_unique<FlowState>(anchor);
  for (uint64_t rows = 1; rows <= last; ++rows) {
    run_flow_row(*walk, cells);
    if (!begin_flow_row(*walk)) return std::nullopt;
    if (same_flow(*walk, anchor)) {
      const Repeat repeat = circle_start(song, cells, rows);
      if (repeat.index > last) return std::nullopt;
      return repeat;
    }
  }
  return std::nullopt;
}

}  // namespace

SongDuration song_duration(const Song& song, uint64_t frame_ceiling,
                           const std::atomic<bool>* cancel) {
  const uint64_t day = MAX_DURATION_FRAMES / OUTPUT_RATE * output_rate_of(song);
  const uint64_t ceiling = std::min(frame_ceiling, day);
  const FlowCells cells(song);
  PlayedRows played(song);
  RepeatWatch watch;
  FlowState state;
  start_flow(state, song);
  Song& flow = state.song;

  SongDuration result{0, false, false, 0};
  uint64_t ticks = 0;
  bool forgot = false;  // a state can come round again unseen only through forgotten rows
  uint64_t row_index = 0;
  for (;; ++row_index) {
    if (!begin_flow_row(state)) {
      // Ended: a repeat would start again at the restart position.
      const int32_t restart = song.module->restart_position < song.module->song_length
                                  ? song.module->restart_position
                                  : 0;
      result.loop_frames = played.first_frame(restart, 0).value_or(0);
      return result;
    }
    if (cancel && row_index % CANCEL_CHECK_ROWS == 0 && cancel->load(std::memory_order_relaxed))
      return result;
    if (watch.seen_again(state, row_index)) {
      // The watch may see it late: the walk from the start finds the first repeat.
      const Repeat repeat = circle_start(song, cells, watch.period());
      return {repeat.frames, true, false, repeat.loop_frames};
    }
    if (!played.mark(flow.order, flow.row, result.frames)) {
      result.loops = true;
      result.loop_frames = *played.first_frame(flow.order, flow.row);
      break;
    }
    const int32_t order = flow.order;
    const int32_t row = flow.row;
    const FlowRow played_row = run_flow_row(state, cells);
    if (played_row.loop_jumped) {
      const int32_t to_order = flow.next_order >= 0 ? flow.next_order : order;
      if (to_order == order && flow.next_row <= row) {
        played.forget(order, flow.next_row, row);
        forgot = true;
      }
    }
    // The ceilings are checked after every tick: find the tick of this row that reaches one.
    const uint64_t tick_frames = std::max(flow.frames_per_tick, uint32_t{1});
    const uint64_t to_frames =
        std::max<uint64_t>((ceiling - result.frames + tick_frames - 1) / tick_frames, 1);
    const uint64_t to_ticks = MAX_DURATION_TICKS - ticks;
    const uint64_t to_ceiling = std::min(to_frames, to_ticks);
    if (to_ceiling <= played_row.ticks) {
      result.frames = std::min(result.frames + to_ceiling * tick_frames, ceiling);
      result.capped = true;
      break;
    }
    result.frames += played_row.ticks * tick_frames;
    ticks += played_row.ticks;
  }
  // A state seen before at an earlier row start, which the watch was too late to see, ends
  // the song there instead.
  if (forgot && (!result.capped || begin_flow_row(state))) {
    const std::optional<Repeat> repeat = repeat_up_to(song, cells, state, row_index);
    if (repeat) return {repeat->frames, true, false, repeat->loop_frames};
  }
  return result;
}
