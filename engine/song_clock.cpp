/*
 * Steps a song through its rows and ticks on state held in Song. The next position waits in
 * next_order and next_row, where -1 means unset: begin_row consumes it, and plan_next_row fills it
 * again after process_row. finish_row replaces count_tick for callers that skip per-tick work.
 */
#include "engine/song_clock.h"

#include <algorithm>
#include <cassert>

#include "sequencer/effect_units.h"
#include "sequencer/row_processing.h"
#include "sequencer/tempo.h"
#include "sequencer/tick_processing.h"

namespace {

constexpr uint32_t MS_PER_SECOND = 1000;

}  // namespace

void count_elapsed(Song& song, uint32_t frames) {
  // At 48000 Hz, 100 frames give 100000: 2 ms, remainder 4000. The product must fit 32 bits.
  const uint32_t total = song.elapsed_remainder + frames * MS_PER_SECOND;
  const uint32_t rate = output_rate_of(song);
  song.elapsed_ms += total / rate;
  song.elapsed_remainder = total % rate;
}

bool begin_row(Song& song) {
  // The end mark stays set, so later calls fail too.
  if (song.next_order >= SONG_END_ORDER) return false;
  if (song.next_order >= 0) song.order = song.next_order;
  if (song.next_row >= 0) song.row = song.next_row;
  song.next_order = -1;
  song.next_row = -1;
  return true;
}

void plan_next_row(Song& song, const Pattern& pattern, bool no_loop) {
  // A row_count of 40000 compares as negative, so the song leaves that pattern after one row.
  const int32_t r = song.next_row >= 0 ? song.next_row : song.row + 1;
  // Compared as signed 16-bit numbers, as the rows of the file format count.
  if (static_cast<int16_t>(r) < static_cast<int16_t>(pattern.row_count)) {
    song.next_row = r;
    return;
  }
  int32_t o = song.order + 1;
  if (o >= song.module->song_length) {
    if (no_loop) {
      song.next_order = SONG_END_ORDER;
      song.next_row = 0;
      return;
    }
    o = song.module->restart_position < song.module->song_length ? song.module->restart_position
                                                                 : 0;
  }
  song.next_order = o;
  song.next_row = 0;
}

void count_tick(Song& song) {
  song.tick += 1;
  if (song.tick >= song.speed + song.pattern_delay) {
    song.tick = 0;
    song.pattern_delay = 0;
  }
}

uint32_t finish_row(Song& song) {
  // count_tick adds before comparing, so even a zero sum takes one tick.
  const int32_t ticks = std::max(song.speed + song.pattern_delay, int32_t{1});
  song.tick = 0;
  song.pattern_delay = 0;
  return static_cast<uint32_t>(ticks);
}

bool run_due_tick(Sequencer& sequencer, bool no_loop) {
  Song& song = sequencer.song;
  if (song.tick == 0) {
    if (!begin_row(song)) return false;
    const Pattern& pattern = process_row(sequencer);
    plan_next_row(song, pattern, no_loop);
  } else {
    process_tick(sequencer);
  }
  // Comes last, so a speed changed by this tick already decides whether the row ends.
  count_tick(song);
  return true;
}

void start_song_clock(Song& song) {
  song.global_volume = MAX_GLOBAL_VOLUME;
  song.speed = song.module->default_speed;
  song.tick_frames_left = 0;
  song.tick = 0;
  song.pattern_delay = 0;
  // Pending, not current: the first begin_row moves them into order and row.
  song.next_order = 0;
  song.next_row = 0;
  song.elapsed_ms = 0;
  song.elapsed_remainder = 0;
  song.global_volume_slide = 0;
  set_tempo(song, song.module->default_bpm);
}
