// The song's flow alone: which row follows which and how many ticks each lasts, decided by the
// effects that steer it (F speed and tempo, B jump, D break, E6x pattern loop, EEx pattern
// delay), without the channels' notes, envelopes or voices.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "module/song.h"
#include "sequencer/channel.h"

// A cell that steers the flow, with its channel.
struct FlowCell {
  uint32_t channel;
  Cell cell;
};

// The flow-steering cells of every pattern the song's orders name, row by row, in channel order.
// Every other cell leaves the flow as it is, so a row without one costs nothing to replay; of a
// row's steering cells only those whose writes outlast the row or are read in it are kept.
// A pattern's rows are read when first asked for, up to the row asked: a pass that plays a few
// rows of many (a short song in a header claiming long patterns, or a pass cut off after a few
// seconds) reads only those. One instance serves one thread; `song` must outlive it.
class FlowCells {
 public:
  explicit FlowCells(const Song& song);
  // The kept steering cells of `row` (below the pattern's row_count) of pattern `pattern`.
  std::span<const FlowCell> of_row(uint32_t pattern, int32_t row) const;

 private:
  struct PatternCells {
    int32_t rows_read = 0;  // rows 0 .. rows_read - 1 have been read
    // rows_read + 1 entries, or empty while none of the rows read keeps a cell
    std::vector<uint32_t> row_first;
    std::vector<FlowCell> cells;
  };
  const PatternCells& cells_up_to(uint32_t pattern, int32_t row) const;

  const Song& song_;
  mutable std::vector<PatternCells> patterns_;
};

// Everything the rest of the flow depends on, as it stands at a row start.
struct FlowState {
  Song song;  // the clock's fields, reading the module's header values, orders and patterns
  // What the effect handlers are handed: of a channel only its pattern loop (loop_row,
  // loop_count) takes part in the flow; the rest stays as start_flow leaves it.
  Channel channels[MAX_CHANNELS];
  Sample handler_sample;
  int8_t handler_finetune;  // what E5x would write, were it a flow effect
};

// The state at the song's start, as the player starts the song clock (speed, tempo, loops
// cleared).
void start_flow(FlowState& flow, const Song& song);

// Makes the next row current, as the song clock does at a row start, bringing a row beyond a
// shorter pattern back to row 0 as row processing does. False when the song has ended (after
// the last row of the last order: the pass never follows the restart position).
bool begin_flow_row(FlowState& flow);

struct FlowRow {
  uint32_t ticks;    // the row lasts this many ticks at the frames_per_tick it leaves
  bool loop_jumped;  // a pattern loop of the row jumps back (its count still runs)
};

// The current row's flow effects, through the same handlers row processing runs, then the
// choice of the next row as the song clock makes it in no-loop mode, and the row's length.
FlowRow run_flow_row(FlowState& flow, const FlowCells& cells);

// Whether two row starts are the same: same position, speed, pattern delay, tempo and loops,
// so that everything after them is the same too.
bool same_flow(const FlowState& a, const FlowState& b);
