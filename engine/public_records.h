// What the public interface's opaque handles are: a loaded module, and a play of one with the
// frames it has rendered ahead and the events it owes the caller.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/play.h"
#include "engine/song_duration.h"
#include "module/song.h"
#include "module/xm_loader.h"
#include "vantorell/vantorell.h"

struct Heap;

// Every handle begins with the reason of its last failure, so one function reads either.
struct ErrorText {
  char text[LOAD_ERROR_TEXT_SIZE];
};

struct vantorell_module {
  ErrorText error;  // first: see vantorell_error
  Heap* heap;       // all the module's records
  Module loaded;    // header values and records, read-only once loaded
};

struct vantorell_player {
  ErrorText error;  // first: see vantorell_error
  const vantorell_module* module;
  uint32_t rate;
  int32_t repeats;       // VANTORELL_REPEAT_FOREVER or 0..
  SongDuration length;   // played once, at `rate`
  Play play;             // play.mix holds the block rendered ahead
  uint32_t block_read;   // frames of play's block already handed out
  uint32_t event_next;   // the block's first event not yet handed out
  uint64_t frames_out;   // frames handed out since the start
  TickMark last_tick;    // the tick of the last frame handed out
  bool block_converted;  // block_s16 holds play.mix converted
  int16_t block_s16[2 * BLOCK_FRAMES];
  vantorell_event queue[VANTORELL_EVENT_QUEUE];  // the last render's events
  uint32_t queue_count;
  uint32_t queue_read;
};

static_assert(std::is_standard_layout_v<vantorell_module> &&
                  std::is_standard_layout_v<vantorell_player>,
              "vantorell_error reads the leading ErrorText of either handle");
