#include "player/heard_block.h"

#include <algorithm>

#include "platform/wave_out.h"

uint64_t heard_output_frame(const PlayerState& player) {
  return player.played_frames - std::min(player.played_frames, player.replayed_frames);
}

void publish_heard(PlayerState& player, uint64_t block) {
  const uint64_t rendered = player.output_frames / BLOCK_FRAMES;
  if (rendered == 0) return;
  const uint64_t oldest = rendered > STATS_BLOCKS ? rendered - STATS_BLOCKS : 0;
  block = std::clamp(block, oldest, rendered - 1);
  const BlockStats& stats = player.block_stats[block % STATS_BLOCKS];
  player.heard_levels.store(stats.levels, std::memory_order_relaxed);
  player.heard_time_ms.store(stats.time_ms, std::memory_order_relaxed);
  player.heard_position.store(stats.position, std::memory_order_relaxed);
}

void track_heard(PlayerState& player) {
  uint32_t bytes = player.played_query;
  wave_out_played(player.device, &bytes);
  player.played_frames += (bytes - player.played_query) / OUTPUT_FRAME_BYTES;  // wraps correctly
  player.played_query = bytes;
  publish_heard(player, heard_output_frame(player) / BLOCK_FRAMES);
}

void note_replayed_rings(PlayerState& player) {
  // Caught up, the ring holds the RING_BLOCKS blocks from the one the device is taking on;
  // each ring the device went round without a render is played again as it was.
  const uint64_t taken_blocks = player.device_frames / BLOCK_FRAMES;
  const uint64_t rendered_blocks = player.output_frames / BLOCK_FRAMES;
  if (taken_blocks + RING_BLOCKS > rendered_blocks)
    player.replayed_frames = (taken_blocks + RING_BLOCKS - rendered_blocks) * BLOCK_FRAMES;
}
