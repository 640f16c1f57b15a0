// The player's one state record: the song's play, the ring, the statistics and the words
// shared with the render thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/play.h"
#include "mixer/ring_layout.h"
#include "platform/wave_out.h"
#include "player/player.h"  // POSITION_ORDER_SHIFT, POSITION_ROW_MASK

struct Heap;
struct WaveOutDevice;

constexpr uint64_t NO_OUTPUT_END = UINT64_MAX;

// Statistics kept of the blocks rendered last: enough for a ring and for what a device (a
// sound server) may hold beyond it, so the block it is playing still has its entry.
constexpr uint32_t STATS_BLOCKS = 128;
static_assert(STATS_BLOCKS % RING_BLOCKS == 0 && STATS_BLOCKS > 2 * RING_BLOCKS);

// One rendered block's statistics. Written and read by the rendering thread only.
struct BlockStats {
  uint32_t levels;    // mean |left| << 16 | mean |right| of the block itself
  uint32_t time_ms;   // song time at the end of the block (the song's time while paused)
  uint32_t position;  // order << 16 | row playing at the end of the block
};

struct PlayerState {
  // The song's play: song, channels, voices and the block it renders, touched only by the
  // rendering thread. play.ended is set at a no-loop song's end (the last row has played all
  // its ticks) or at song_frame_limit; play.song_frames then stays at the frame (counted from
  // the start) where it ends. play.no_loop: stop at the song's end instead of restarting.
  Play play;
  Module module{};             // what this player loaded itself; a library module's stays its own
  Heap* heap = nullptr;        // all module data; null when no module is loaded
  bool borrowed_heap = false;  // the heap is a library module's, which its caller frees

  // Output.
  WaveOutDevice* device = nullptr;
  void* thread = nullptr;   // the render thread; null when none
  uint32_t next_block = 0;  // ring block render_block fills next
  int16_t ring_buffer[RING_FRAMES * 2] = {};
  // Entry n % STATS_BLOCKS: output block n, the n-th block put into the ring since the start.
  BlockStats block_stats[STATS_BLOCKS] = {};
  WaveHeader header{};          // the ring as handed to the device
  uint32_t position_query = 0;  // the device's play position in bytes, as last read
  uint32_t played_query = 0;    // the device's played count in bytes, as last read

  // Where the song end is heard, kept by the rendering thread: output frames count every
  // block put into the ring (paused ones too), the song's frames only the unpaused ones.
  uint64_t output_frames = 0;                 // frames put into the ring since the start
  uint64_t end_output_frame = NO_OUTPUT_END;  // output frame of the song end, once song_ended
  uint64_t device_frames = 0;                 // frames the device has taken since the start
  uint64_t played_frames = 0;                 // frames the device has played out since the start
  // Output frames the device is behind its own count: a stall of more than a ring lets it
  // play blocks again that were not rendered anew, a ring's frames each time.
  uint64_t replayed_frames = 0;
  std::atomic<uint32_t> blocks_rendered{0};  // for observers: blocks rendered since the start

  // Words shared with the render thread.
  std::atomic<uint32_t> stop_requested{0};
  std::atomic<uint32_t> paused{0};
  std::atomic<int32_t> volume_divisor{0};  // 16 = unity; 0 only before the first play
  // The statistics of the block the device is playing, copied there by the rendering thread.
  std::atomic<uint32_t> heard_levels{0};
  std::atomic<uint32_t> heard_time_ms{0};
  std::atomic<uint32_t> heard_position{0};
  // The song ends here as at a no-loop end: output frames of song from the start. The caller
  // may move it while the song plays; the rendering thread reads it once a block.
  std::atomic<uint64_t> song_frame_limit{NO_OUTPUT_END};
  // Bit k: channel k is muted. The caller sets it at any time; the rendering thread brings the
  // play's own mutes in line at the start of each block.
  std::atomic<uint32_t> muted_channels{0};
  // Non-zero from a successful start until playback is fully released; the render thread
  // clears it (release order) only after its own teardown at a no-loop song's end.
  std::atomic<uint32_t> playing{0};
};
