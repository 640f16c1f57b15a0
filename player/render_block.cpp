/*
 * Produces one block of sound: the play mixes into a float buffer, convert_block writes it to the
 * ring and returns the levels, and the counters move on last. The statistics entry and the
 * song-end frame are both worked out from output_frames before it grows, so the increments must
 * stay at the end.
 */
#include "player/render_block.h"

#include <algorithm>
#include <cassert>

#include "mixer/block_conversion.h"

void apply_muted_channels(PlayerState& player) {
  Play& play = player.play;
  const uint32_t wanted = player.muted_channels.load(std::memory_order_relaxed);
  // A set bit marks a channel whose mute differs: wanted 0b0110 against muted 0b0011 gives 0b0101,
  // so channel 0 is unmuted, channel 2 is muted and channel 1 is left alone.
  const uint32_t changed = wanted ^ play.muted;
  for (uint32_t channel = 0; channel < MAX_CHANNELS; ++channel)
    if (changed & (uint32_t{1} << channel))
      play_mute(play, channel, (wanted & (uint32_t{1} << channel)) != 0);
}

void render_block(PlayerState& player) {
  assert(player.next_block < RING_BLOCKS && "next_block names one of the ring's blocks");
  Play& play = player.play;
  const bool ended_before = play.ended;
  const uint64_t song_frames_before = play.song_frames;
  const uint32_t k = player.next_block;
  // Indexed by output block, not ring block: after 130 blocks the entry is 130 % 128 = 2.
  BlockStats& stats = player.block_stats[player.output_frames / BLOCK_FRAMES % STATS_BLOCKS];
  if (player.paused.load(std::memory_order_relaxed) == 0) {
    if (player.heap != nullptr) {
      play.end_frame = player.song_frame_limit.load(std::memory_order_relaxed);
      apply_muted_channels(player);
      play_render_block(play);
    } else {
      std::fill(std::begin(play.mix), std::end(play.mix), MixFrame{0.0f, 0.0f});
    }
  } else {
    std::fill(std::begin(play.mix), std::end(play.mix), MixFrame{0.0f, 0.0f});
  }
  // Paused, the song stands still and so do its time and position.
  const Song& song = play.sequencer.song;
  stats.time_ms = song.elapsed_ms;
  stats.position = (static_cast<uint32_t>(song.order) << POSITION_ORDER_SHIFT) |
                   (static_cast<uint32_t>(song.row) & POSITION_ROW_MASK);
  stats.levels = convert_block(play.mix, player.ring_buffer + OUTPUT_CHANNELS * BLOCK_FRAMES * k,
                               player.volume_divisor.load(std::memory_order_relaxed));
  player.next_block = (k + 1) % RING_BLOCKS;

  // True only in the block where ended turns from false to true, so later blocks leave the
  // recorded end alone.
  if (!ended_before && play.ended) {
    // The song ran unpaused through this block up to its end, so the end lies as far into the
    // block as the song's own frame count moved.
    player.end_output_frame = player.output_frames + (play.song_frames - song_frames_before);
  }
  player.output_frames += BLOCK_FRAMES;
  player.blocks_rendered.fetch_add(1, std::memory_order_release);
}
