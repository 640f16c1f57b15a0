// How long a song plays: its flow replayed row by row, up to its end, to the first row it would
// play a second time, or to the first row start whose whole flow state has been seen before.
#pragma once

#include <atomic>
#include <cstdint>

#include "module/song.h"
#include "sequencer/tempo.h"

// Song time beyond which a flow that never repeats a row is cut off (pattern loops in several
// channels can nest into very long, though finite, flows).
constexpr uint64_t MAX_DURATION_FRAMES = uint64_t{24} * 60 * 60 * OUTPUT_RATE;
// The same day in ticks at the fastest tempo an effect can set (255 BPM, 470 frames a tick),
// so a header tempo far above it cannot make the pass run for hours either.
constexpr uint64_t MAX_DURATION_TICKS = MAX_DURATION_FRAMES / (TEMPO_FRAMES / 255);

struct SongDuration {
  uint64_t frames;  // output frames at the song's rate, at most the ceiling
  bool loops;       // the song goes back to where it has been (B, D, a restart, a loop) ...
  bool capped;      // ... or it was cut off at a ceiling; neither: it ends
  // Where what follows `frames` was first played: the row start the song goes back to, or,
  // for a song that ends, the restart position's row 0 (0 when it was never played). A repeat
  // of the song lasts frames - loop_frames. Meaningless when capped.
  uint64_t loop_frames;
};

// The song of a loaded module from its start, its flow only (speed and tempo, jumps, breaks,
// pattern loops and delays), through the same effect handlers and song clock steps as playback.
// Returns the frames up to the song clock's no-loop end; or up to the first row start at an
// (order, row) already played, where the rows a pattern loop repeats are forgotten when it
// jumps back; or up to the first row start whose position, speed, tempo, pattern delay and
// channel loops have all been seen before (a loop that never ends), whichever comes first.
// Frames count at the song's output rate. Cut off at `frame_ceiling` frames or a day
// (MAX_DURATION_FRAMES at 48 kHz), whichever is lower, and at
// MAX_DURATION_TICKS ticks: the frames are then those counted at the tick that reached the
// ceiling (no more than the frame ceiling). Reads the song only. `cancel` (may be null) ends
// the pass early when it becomes true, with a result that means nothing. Allocates.
SongDuration song_duration(const Song& song, uint64_t frame_ceiling = MAX_DURATION_FRAMES,
                           const std::atomic<bool>* cancel = nullptr);
