// The player's one state record: the song's world, the ring, the statistics and the words
// shared with the render thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "module/source.h"
#include "sequencer/channel.h"

struct Heap;
struct WaveOutDevice;

constexpr uint32_t BLOCK_FRAMES = 1024;
constexpr uint32_t RING_BLOCKS = 16;
constexpr uint32_t RING_FRAMES = BLOCK_FRAMES * RING_BLOCKS;
constexpr uint32_t RING_BYTES = RING_FRAMES * 4;  // 16-bit stereo

// Per-block statistics. Written by the rendering thread, read by the caller's thread.
struct BlockStats {
  std::atomic<uint32_t> levels;   // mean |left| << 16 | mean |right| of the block rendered last
  std::atomic<uint32_t> time_ms;  // song time at the end of the block
};

struct PlayerState {
  Sequencer sequencer;  // song, channels, voices: touched only by the rendering thread
  Heap* heap = nullptr;  // all module data; null when no module is loaded
  uint8_t no_loop = 0;   // stop at the song's end instead of restarting
  SourceTable source{};  // copy of the table chosen by player_play
  SourceState source_state{};

  // Song end in no-loop mode: set by the song clock when the last row has played all its
  // ticks; end_frame is then the output frame (counted from the start) where the song ends.
  bool song_ended = false;
  uint64_t frames_rendered = 0;  // output frames the song clock has run since the start
  uint64_t end_frame = 0;

  // Output.
  WaveOutDevice* device = nullptr;
  void* thread = nullptr;  // the render thread; null when none
  uint32_t next_block = 0;  // ring block render_block fills next
  int16_t ring_buffer[RING_FRAMES * 2] = {};
  MixFrame mix_buffer[RING_FRAMES] = {};
  BlockStats block_stats[RING_BLOCKS] = {};

  // Words shared with the render thread.
  std::atomic<uint32_t> stop_requested{0};
  std::atomic<uint32_t> paused{0};
  std::atomic<int32_t> volume_divisor{0};  // 16 = unity; 0 only before the first play
  std::atomic<uint32_t> play_block{0};     // statistics entry of the block now heard
};
