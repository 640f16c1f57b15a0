// The song clock: turns output frames into ticks, rows and orders, running the sequencer for
// each tick before the mixer renders that tick's frames.
#pragma once

#include <cstdint>

#include "sequencer/sequencer.h"

// A next_order past every order position: the song ends at the next row start (no-loop mode,
// once the last row has played all its ticks).
constexpr int32_t SONG_END_ORDER = 1 << 16;

// The song clock at the song's start: header speed and tempo, no delay, order 0 row 0 next,
// full global volume, no time elapsed.
void start_song_clock(Song& song);

// Song time counted exactly: frames x 1000 / rate with the remainder carried.
void count_elapsed(Song& song, uint32_t frames);

// The pieces of a due tick, for the clock and for whatever replays the song's flow without
// mixing it. A due tick at tick 0 is: begin_row, process_row, plan_next_row, count_tick;
// any other due tick: process_tick, count_tick.

// Takes the pending next_order/next_row as the current position. False when the song has
// ended instead (no-loop mode, after its last row).
bool begin_row(Song& song);

// Chooses the row after the one just processed (`pattern` is its pattern): the requested
// row, the next one, or row 0 of the next order position, wrapping to the restart position
// at the song's end, or marking the end in no-loop mode.
void plan_next_row(Song& song, const Pattern& pattern, bool no_loop);

// Moves on to the next tick of the row, or to the next row's tick 0 once the row's speed
// and pattern delay are used up.
void count_tick(Song& song);

// Counts the rest of the row just processed at once, as count_tick would tick by tick: leaves
// the song at the next row's tick 0 and returns the row's ticks (speed + pattern delay, at
// least one). For passes that replay the flow without the per-tick work.
uint32_t finish_row(Song& song);

// The work of one due tick (all of the above). False, with nothing done, when the song has
// ended.
bool run_due_tick(Sequencer& sequencer, bool no_loop);
