// How long a song plays: its flow replayed without mixing, up to its end or to the first row
// it would play a second time.
#pragma once

#include <cstdint>

#include "module/song.h"
#include "sequencer/tempo.h"

// Song time beyond which a flow that never repeats a row is cut off (pattern loops in several
// channels can nest into very long, though finite, flows).
constexpr uint64_t MAX_DURATION_FRAMES = uint64_t{24} * 60 * 60 * OUTPUT_RATE;
// The same day in ticks at the fastest tempo an effect can set (255 BPM, 470 frames a tick),
// so a header tempo far above it cannot make the replay run for hours either.
constexpr uint64_t MAX_DURATION_TICKS = MAX_DURATION_FRAMES / (TEMPO_FRAMES / 255);

struct SongDuration {
  uint64_t frames;  // output frames at 48 kHz, at most MAX_DURATION_FRAMES
  bool loops;       // the song goes back to a row it has played (B, D or a restart) ...
  bool capped;      // ... or it was cut off at either ceiling; neither: it ends
};

// Replays the song of a loaded module from its start with the real row and tick processing
// (speed and tempo changes, jumps, breaks, pattern loops and delays) on a private copy of the
// sequencer, without mixing. Returns the frames up to the song clock's no-loop end or up to
// the first row start at an (order, row) already played; the rows a pattern loop repeats are
// forgotten when it jumps back, so they do not count. The song's records are read only, but
// effect E5x changes sample finetunes while it runs (they are restored at the end): measure a
// separate load of the module while this one is being rendered. Allocates.
SongDuration song_duration(const Song& song);
