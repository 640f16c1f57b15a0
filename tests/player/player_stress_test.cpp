// Many quick operations in a row, with song ends racing stops: run under ThreadSanitizer
// (the tsan preset) this shows the render thread and the caller share only their atomics,
// and afterwards nothing may be left running.
#include <gtest/gtest.h>

#include <random>

#include "output_fixture.h"

namespace {

constexpr int ROUNDS = 1000;

TEST_F(OnTestDevice, PlayPauseVolumeStopAndSongEndsRacingStops) {
  const std::vector<uint8_t> long_song = tone_module(16, 3, 4);
  const std::vector<uint8_t> short_song = tone_module(1, 1);  // 960 frames
  std::mt19937 random(12345);
  uint32_t started = 0;
  uint32_t ended_by_themselves = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    const bool short_one = random() % 2 == 0;
    const std::vector<uint8_t>& song = short_one ? short_song : long_song;
    const uint32_t flags = (short_one ? PLAY_NO_LOOP : 0) | (random() % 4 == 0 ? PLAY_PAUSED : 0);
    ASSERT_NE(play(song, flags), 0u) << "round " << round;
    ++started;
    for (int op = 0; op < 4; ++op) {
      switch (random() % 4) {
        case 0:
          player_pause();
          break;
        case 1:
          player_resume();
          break;
        case 2:
          player_set_volume(static_cast<int32_t>(random() % 70) - 2);
          break;
        case 3:
          wave_out_memory_advance(static_cast<uint32_t>(random() % 8) * BLOCK_BYTES);
          break;
      }
      player_get_time();
      player_get_levels();
    }
    if (short_one) {
      // Either let the song end win, or stop at once and race it.
      if (random() % 2 == 0) {
        player_resume();
        // The device plays on until the song's end has been played and the thread tears down.
        ASSERT_TRUE(wait_for([] {
          if (player_playing() == 0) return true;
          wave_out_memory_advance(BLOCK_BYTES);
          return false;
        }));
        ++ended_by_themselves;
      } else {
        wave_out_memory_advance(4 * BLOCK_BYTES);  // past the end, unless paused
      }
    }
    // Stop, or let the next play do it.
    if (random() % 2 == 0) player_stop();
    wave_out_memory_set_position(0);
  }
  player_stop();
  EXPECT_GT(ended_by_themselves, 0u);
  EXPECT_EQ(player().thread, nullptr);
  EXPECT_EQ(player().device, nullptr);
  EXPECT_EQ(player().heap, nullptr);
  EXPECT_FALSE(wave_out_memory_is_open());
  const WaveOutMemoryCounts counts = wave_out_memory_counts();
  EXPECT_EQ(counts.opens, started);
  EXPECT_EQ(counts.closes, started);  // every device released exactly once
}

}  // namespace
