#include "player/prepare_playback.h"

#include <cassert>
#include <cstdio>

#include "engine/play.h"
#include "engine/public_records.h"
#include "engine/song_clock.h"
#include "platform/heap.h"
#include "player/load_song.h"
#include "player/player.h"
#include "player/sources.h"

namespace {

// Where the song ends and where that is heard start again with the ring's first frame.
void reset_song_end(PlayerState& player) {
  player.play.ended = false;
  player.play.song_frames = 0;
  player.song_frame_limit.store(NO_OUTPUT_END, std::memory_order_relaxed);
  player.position_query = 0;
  player.played_query = 0;
  player.output_frames = 0;
  player.end_output_frame = NO_OUTPUT_END;
  player.device_frames = 0;
  player.played_frames = 0;
  player.replayed_frames = 0;
  player.blocks_rendered.store(0, std::memory_order_relaxed);
}

}  // namespace

namespace {

// Everything before the load: what was playing gone, the flags, the song's end reset, voices
// and channels cleared.
void clear_playback(PlayerState& player, uint32_t flags) {
  assert(player.thread == nullptr && "a load replaces the song a render thread may be playing");
  unload_module(player);
  player.play.no_loop = (flags & PLAY_NO_LOOP) != 0;
  player.paused.store(flags & PLAY_PAUSED, std::memory_order_relaxed);
  reset_song_end(player);
  Sequencer& sequencer = player.play.sequencer;
  // No voice may keep pointing into the heap of a module that is gone.
  for (Voice& voice : sequencer.voices) voice = Voice{};
  for (Channel& channel : sequencer.channels) channel = Channel{};
}

// Everything after the load: the volume and the song at its start.
void start_playback(PlayerState& player) {
  if (player.volume_divisor.load(std::memory_order_relaxed) == 0)
    player.volume_divisor.store(UNITY_VOLUME_DIVISOR, std::memory_order_relaxed);
  play_start(player.play);
}

}  // namespace

uint32_t prepare_playback(PlayerState& player, const void* source, uintptr_t size_or_module,
                          uint32_t flags, LoadError* error) {
  clear_playback(player, flags);
  player.heap = heap_create(MAX_HEAP_BYTES);
  if (!player.heap) {
    if (error) std::snprintf(error->text, sizeof error->text, "out of memory");
    return 0;
  }
  if (!load_song(player.module, player.heap, source, size_or_module, flags, error)) {
    unload_module(player);
    return 0;
  }
  player.play.sequencer.song.module = &player.module;
  start_playback(player);
  return 1;
}

void prepare_module_playback(PlayerState& player, const vantorell_module& module, uint32_t flags) {
  clear_playback(player, flags);
  player.heap = module.heap;
  player.borrowed_heap = true;
  player.play.sequencer.song = song_of(module.loaded);
  start_playback(player);
}

void unload_module(PlayerState& player) {
  if (!player.heap) return;
  Heap* heap = player.heap;
  player.heap = nullptr;
  if (!player.borrowed_heap) heap_destroy(heap);
  player.borrowed_heap = false;
  for (BlockStats& stats : player.block_stats) stats = BlockStats{};
  player.heard_levels.store(0, std::memory_order_relaxed);
  player.heard_time_ms.store(0, std::memory_order_relaxed);
  player.heard_position.store(0, std::memory_order_relaxed);
  player.module = Module{};
  player.play.sequencer.song.module = &player.module;
}
