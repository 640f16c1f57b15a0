// render_block: where a block's levels, time and position land, the ring's wrap, and pause.
// Each block's statistics are its own entry, by output block: entry n % STATS_BLOCKS.
#include "player/render_block.h"

#include <gtest/gtest.h>

#include "tests/support/loaded_player.h"
#include "tests/support/module_builders.h"

namespace {

constexpr uint32_t UNWRITTEN = 0xDEADBEEF;

TEST(RenderBlock, LevelsTimeAndPositionLandInTheBlocksOwnEntry) {
  LoadedPlayer loaded(sounding_song(64, 6));
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  PlayerState& player = *loaded.player;
  for (BlockStats& stats : player.block_stats) stats.time_ms = UNWRITTEN;
  loaded.render(3);
  EXPECT_EQ(player.next_block, 3u);
  EXPECT_EQ(player.block_stats[0].time_ms, 1024u * 1000 / 48000);
  EXPECT_EQ(player.block_stats[2].time_ms, 3u * 1024 * 1000 / 48000);
  EXPECT_EQ(player.block_stats[3].time_ms, UNWRITTEN);
  // 3072 frames at 960 per tick and 6 ticks per row: still row 0 of order 0.
  EXPECT_EQ(player.block_stats[2].position, 0u);
  const uint32_t levels = player.block_stats[2].levels;
  EXPECT_GT(levels >> 16, 1000u);
  EXPECT_GT(levels & 0xFFFF, 1000u);
  // Panning 128 is the centre: 127/255 of the level to the left, 128/255 to the right.
  EXPECT_NEAR(double(levels & 0xFFFF) / (levels >> 16), 128.0 / 127, 0.02);
}

TEST(RenderBlock, PositionNamesTheOrderAndRowAtTheBlocksEnd) {
  XmModule module = module_of_patterns({2, 64}, {0, 1}, 1);
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  loaded.render(4);  // 4096 frames: rows of 960 frames, so the fifth row start has been reached
  EXPECT_EQ(loaded.player->block_stats[3].position, (1u << 16) | 2u);
}

TEST(RenderBlock, RingWrapsAfterSixteenBlocks) {
  LoadedPlayer loaded(sounding_song(64, 6));
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  loaded.render(RING_BLOCKS);
  EXPECT_EQ(loaded.player->next_block, 0u);
  EXPECT_EQ(loaded.player->block_stats[15].time_ms, 16u * 1024 * 1000 / 48000);
  EXPECT_NE(loaded.player->block_stats[15].levels, 0u);
  // The statistics outlive the ring: block 16 goes into ring block 0 but has an entry of its own.
  loaded.render(1);
  EXPECT_EQ(loaded.player->next_block, 1u);
  EXPECT_EQ(loaded.player->block_stats[16].time_ms, 17u * 1024 * 1000 / 48000);
  EXPECT_EQ(loaded.player->block_stats[0].time_ms, 1024u * 1000 / 48000);
}

TEST(RenderBlock, PausedBlocksHoldTheSongsTimeAndPositionAndZeroTheLevels) {
  LoadedPlayer loaded(sounding_song(64, 1));  // a row every 960 frames
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  PlayerState& player = *loaded.player;
  loaded.render(3);
  ASSERT_NE(player.block_stats[2].levels, 0u);
  ASSERT_NE(player.block_stats[2].position, 0u);
  player.paused = 1;
  loaded.render(2);
  for (uint32_t block : {3u, 4u}) {
    EXPECT_EQ(player.block_stats[block].time_ms, player.block_stats[2].time_ms) << block;
    EXPECT_EQ(player.block_stats[block].position, player.block_stats[2].position) << block;
    EXPECT_EQ(player.block_stats[block].levels, 0u) << block;
  }
  EXPECT_EQ(loaded.song.elapsed_ms, 3u * 1024 * 1000 / 48000);
}

}  // namespace
