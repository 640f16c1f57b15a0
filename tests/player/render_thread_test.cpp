// The render thread and the player interface against the test device, whose position the
// tests move by hand.
#include <gtest/gtest.h>
#include <sched.h>

#include <array>
#include <cstdint>

#include "output_fixture.h"
#include "platform/drivers.h"
#include "platform/memory/memory_drivers.h"

namespace {

constexpr uint16_t LONG_ROWS = 16;  // 16 rows at speed 3: 46080 frames, nearly three rings
constexpr uint16_t LONG_SPEED = 3;

// Song time at the end of output block `block` of a song played from its start, unpaused.
constexpr uint32_t time_after_block(uint64_t block) {
  return static_cast<uint32_t>((block + 1) * BLOCK_FRAMES * 1000 / OUTPUT_RATE);
}

using PreFill = OnTestDevice;

TEST_F(PreFill, RingIsFullAndNothingRendersUntilTheSecondBlock) {
  ASSERT_NE(play(tone_module(LONG_ROWS, LONG_SPEED)), 0u);
  EXPECT_TRUE(wave_out_memory_is_playing());
  EXPECT_EQ(player().next_block, 0u);
  EXPECT_EQ(blocks_rendered(), RING_BLOCKS);
  for (uint32_t block = 1; block < RING_BLOCKS; ++block) EXPECT_FALSE(block_silent(block)) << block;

  // Anywhere inside the first block, the thread only polls.
  wave_out_memory_set_position(BLOCK_BYTES - 4);
  let_thread_poll();
  EXPECT_EQ(blocks_rendered(), RING_BLOCKS);
  EXPECT_EQ(player_get_time(), time_after_block(0));

  // Into the second block: the first is rendered again, and becomes the one heard.
  wave_out_memory_set_position(BLOCK_BYTES);
  ASSERT_TRUE(wait_for([] { return blocks_rendered() == RING_BLOCKS + 1; }));
  let_thread_poll();
  EXPECT_EQ(blocks_rendered(), RING_BLOCKS + 1);
  // The time at the end of the pre-fill's second block: 2048 frames of song.
  EXPECT_EQ(player_get_time(), 2048u * 1000 / 48000);
  EXPECT_NE(player_get_levels(), 0u);
}

// The render thread moves play_block on and then rewrites the stats of the block that was
// playing. With reader and thread on one processor the thread, woken by the device, preempts
// the reader anywhere, also between its look at play_block and at the stats.
TEST_F(OnTestDevice, SongTimeReadWhileTheThreadMovesOnNeverRunsAheadOrBack) {
  constexpr uint32_t BLOCKS = 150;
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // the render thread inherits it
  ASSERT_NE(play(tone_module(1, LONG_SPEED)), 0u);       // looping

  uint32_t last = 0;
  uint64_t reads = 0;
  for (uint32_t block = 1; block <= BLOCKS; ++block) {
    wave_out_memory_set_position(block * BLOCK_BYTES);
    // Song time at the end of the block now heard, the furthest a reading may be.
    const uint32_t heard = (block + 1) * BLOCK_FRAMES * 1000 / OUTPUT_RATE;
    bool rendered = false;
    while (!rendered) {
      rendered = blocks_rendered() >= RING_BLOCKS + block;
      const uint32_t time = player_get_time();
      ++reads;
      ASSERT_GE(time, last) << "block " << block << ", read " << reads;
      ASSERT_LE(time, heard) << "block " << block << ", read " << reads;
      last = time;
    }
  }
  player_stop();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

TEST_F(OnTestDevice, StallsAreMadeUpBlockByBlockAndSeenModuloTheRing) {
  ASSERT_NE(play(tone_module(LONG_ROWS, LONG_SPEED, 4)), 0u);
  const uint32_t queries = wave_out_memory_counts().queries;
  wave_out_memory_set_position(6 * BLOCK_BYTES);  // six blocks at once
  ASSERT_TRUE(wait_for([] { return blocks_rendered() == RING_BLOCKS + 6; }));
  EXPECT_TRUE(wait_for([] { return player_get_time() == time_after_block(6); }));
  // Catching up renders back to back: one position query for all six blocks, not six.
  EXPECT_LE(wave_out_memory_counts().queries - queries, 3u);

  // A stall of more than a ring: 6 + 16 + 3 blocks looks like 3 blocks on.
  wave_out_memory_set_position((6 + RING_BLOCKS + 3) * BLOCK_BYTES);
  ASSERT_TRUE(wait_for([] { return blocks_rendered() == RING_BLOCKS + 9; }));
  let_thread_poll();
  EXPECT_EQ(blocks_rendered(), RING_BLOCKS + 9);
  // The device plays ring block 9 again as the pre-fill left it: song time of output block 9.
  EXPECT_EQ(player_get_time(), time_after_block(9));
}

// Output blocks 16 and up are the ring's blocks 0 and up rendered again.
TEST_F(OnTestDevice, PauseSilencesHoldsTheSongAndResumeContinuesIt) {
  ASSERT_NE(play(tone_module(LONG_ROWS, LONG_SPEED, 4)), 0u);
  play_device_to(2 * BLOCK_FRAMES);  // output blocks 16 and 17 rendered, unpaused
  const uint32_t song_time_at_pause = player().block_stats[17].time_ms;

  player_pause();
  play_device_to(4 * BLOCK_FRAMES);  // output blocks 18 and 19 rendered paused
  EXPECT_TRUE(block_silent(2));
  EXPECT_TRUE(block_silent(3));
  EXPECT_EQ(player().block_stats[18].levels, 0u);
  EXPECT_EQ(player().block_stats[19].time_ms, song_time_at_pause);
  // What is heard is still the pre-filled song, whose time runs on until the silence is reached.
  EXPECT_TRUE(wait_for([] { return player_get_time() == time_after_block(4); }));

  player_resume();
  play_device_to(5 * BLOCK_FRAMES);  // output block 20 rendered unpaused
  EXPECT_FALSE(block_silent(4));
  // The song went on from where it stood: 1024 frames after block 17.
  const uint32_t song_time_block_20 = player().block_stats[20].time_ms;
  EXPECT_GE(song_time_block_20 - song_time_at_pause, 21u);
  EXPECT_LE(song_time_block_20 - song_time_at_pause, 22u);

  // Once the device plays the paused blocks, the time stands still and the levels are 0.
  play_device_to((RING_BLOCKS + 2) * BLOCK_FRAMES);
  EXPECT_TRUE(wait_for([&] { return player_get_time() == song_time_at_pause; }));
  EXPECT_EQ(player_get_levels(), 0u);
  play_device_to((RING_BLOCKS + 4) * BLOCK_FRAMES);
  EXPECT_TRUE(wait_for([&] { return player_get_time() == song_time_block_20; }));
  EXPECT_NE(player_get_levels(), 0u);
}

// A device that holds what it has taken in buffers of its own (a sound server's): the time
// and levels reported are those of the block it plays out, not of the one it takes from.
TEST_F(OnTestDevice, TimeAndLevelsFollowWhatTheDeviceHasPlayedOut) {
  ASSERT_NE(play(tone_module(LONG_ROWS, LONG_SPEED, 4)), 0u);
  struct Case {
    uint32_t lag_blocks;  // how far the played count trails the position
    uint32_t position_blocks;
  };
  // A device's played count only moves on: the lag shrinks while the position grows.
  const std::array<Case, 4> cases = {{{40, 45}, {10, 60}, {3, 70}, {0, 72}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lag_blocks);
    wave_out_memory_set_lag(c.lag_blocks * BLOCK_BYTES);
    play_device_to(uint64_t{c.position_blocks} * BLOCK_FRAMES);
    const uint32_t heard = c.position_blocks - c.lag_blocks;
    EXPECT_TRUE(wait_for([&] { return player_get_time() == time_after_block(heard); }))
        << player_get_time();
    EXPECT_EQ(player_get_levels(), player().block_stats[heard % STATS_BLOCKS].levels);
  }
}

// The end of a no-loop song is where the device has played it out, not where it took it.
TEST_F(OnTestDevice, NoLoopEndWaitsForTheDeviceToPlayTheSongOut) {
  const uint64_t end = song_frames(LONG_ROWS, LONG_SPEED);
  constexpr uint32_t LAG_BLOCKS = 4;
  wave_out_memory_set_lag(LAG_BLOCKS * BLOCK_BYTES);
  ASSERT_NE(play(tone_module(LONG_ROWS, LONG_SPEED), PLAY_NO_LOOP), 0u);
  play_device_to(end + LAG_BLOCKS * BLOCK_FRAMES - 1);
  let_thread_poll();
  EXPECT_EQ(player_playing(), 1u);
  play_device_to(end + LAG_BLOCKS * BLOCK_FRAMES);
  ASSERT_TRUE(wait_for([] { return player_playing() == 0; }));
}

TEST_F(OnTestDevice, StartedPausedTheRingIsSilentUntilResumedAtTheFirstRow) {
  ASSERT_NE(play(tone_module(LONG_ROWS, LONG_SPEED), PLAY_PAUSED), 0u);
  for (uint32_t block = 0; block < RING_BLOCKS; ++block) EXPECT_TRUE(block_silent(block)) << block;
  play_device_to(2 * BLOCK_FRAMES);
  let_thread_poll();
  EXPECT_EQ(player_get_time(), 0u);
  EXPECT_TRUE(block_silent(0));

  player_resume();
  play_device_to(3 * BLOCK_FRAMES);  // block 2: the song's first 1024 frames
  EXPECT_FALSE(block_silent(2));
  EXPECT_EQ(player().block_stats[RING_BLOCKS + 2].time_ms, 1024u * 1000 / 48000);
  EXPECT_EQ(player().block_stats[RING_BLOCKS + 2].position, 0u);  // order 0, row 0
}

TEST_F(OnTestDevice, VolumeChangesReachTheNextRenderedBlock) {
  ASSERT_NE(play(tone_module(LONG_ROWS, LONG_SPEED, 4)), 0u);
  // The tone is a constant once its ramp is over; take it from the last pre-filled block.
  const int16_t* last_block = player().ring_buffer + (RING_BLOCKS - 1) * BLOCK_FRAMES * 2;
  const int16_t full_left = last_block[0];
  const int16_t full_right = last_block[1];
  ASSERT_GT(full_left, 0);
  ASSERT_GT(full_right, 0);

  struct Case {
    int32_t volume;
    int32_t divisor;
  };
  const std::array<Case, 3> cases = {{{32, 48}, {1, 79}, {0, SILENT_DIVISOR}}};
  uint64_t frame = BLOCK_FRAMES;
  for (const Case& c : cases) {
    EXPECT_EQ(player_set_volume(c.volume), c.divisor);
    play_device_to(frame += BLOCK_FRAMES);
    const uint32_t block = static_cast<uint32_t>(frame / BLOCK_FRAMES - 1) % RING_BLOCKS;
    const int16_t* samples = player().ring_buffer + block * BLOCK_FRAMES * 2;
    EXPECT_EQ(samples[0], full_left * 16 / c.divisor) << "volume " << c.volume;
    EXPECT_EQ(samples[1], full_right * 16 / c.divisor) << "volume " << c.volume;
  }
}

TEST(Volume, TableAndItSurvivesStopAndPlay) {
  struct Case {
    int32_t volume;
    int32_t divisor;
  };
  const std::array<Case, 7> cases = {
      {{0, 2147483600}, {1, 79}, {32, 48}, {64, 16}, {65, 16}, {-1, 16}, {1000000, 16}}};
  for (const Case& c : cases) EXPECT_EQ(player_set_volume(c.volume), c.divisor) << c.volume;

  platform_use(MEMORY_DRIVERS);
  wave_out_memory_clear();
  player_set_volume(10);
  const std::vector<uint8_t> module = tone_module(4, 1);
  ASSERT_NE(player_play(module.data(), module.size(), PLAY_FROM_MEMORY), 0u);
  EXPECT_EQ(player().volume_divisor.load(), 70);
  player_stop();
  EXPECT_EQ(player().volume_divisor.load(), 70);
  platform_use_default();
}

// Nothing of a song may be left once the player is idle.
void expect_idle() {
  EXPECT_EQ(player_playing(), 0u);
  EXPECT_EQ(player().thread, nullptr);
  EXPECT_EQ(player().device, nullptr);
  EXPECT_EQ(player().heap, nullptr);
  EXPECT_FALSE(wave_out_memory_is_open());
  EXPECT_EQ(player_get_time(), 0u);
  EXPECT_EQ(player_get_levels(), 0u);
  EXPECT_EQ(player().play.sequencer.song.module->name[0], '\0');
}

TEST_F(OnTestDevice, StopWhilePlayingReleasesEverythingOnce) {
  ASSERT_NE(play(tone_module(LONG_ROWS, LONG_SPEED)), 0u);
  play_device_to(3 * BLOCK_FRAMES);
  EXPECT_EQ(player_playing(), 1u);
  player_stop();
  expect_idle();
  WaveOutMemoryCounts counts = wave_out_memory_counts();
  EXPECT_EQ(counts.resets, 1u);
  EXPECT_EQ(counts.closes, 1u);
  player_stop();  // idle: nothing more happens
  EXPECT_EQ(wave_out_memory_counts().closes, 1u);
}

TEST_F(OnTestDevice, SecondPlayStopsTheFirstCompletelyBeforeStarting) {
  ASSERT_NE(play(tone_module(LONG_ROWS, LONG_SPEED)), 0u);
  play_device_to(3 * BLOCK_FRAMES);
  ASSERT_NE(play(tone_module(4, 1)), 0u);
  WaveOutMemoryCounts counts = wave_out_memory_counts();
  EXPECT_EQ(counts.opens, 2u);
  EXPECT_EQ(counts.closes, 1u);
  // A fresh start: the new ring is pre-filled and nothing more rendered yet.
  EXPECT_EQ(blocks_rendered(), RING_BLOCKS);
  EXPECT_EQ(player_get_time(), time_after_block(0));
  EXPECT_EQ(player_playing(), 1u);
}

TEST_F(OnTestDevice, FailuresLeaveNothingRunning) {
  const std::vector<uint8_t> not_a_module(400, 0x55);
  const std::vector<uint8_t> good = tone_module(LONG_ROWS, LONG_SPEED);
  struct Case {
    const char* what;
    const void* source;
    size_t size;
    uint32_t flags;
    bool fail_open;
    PlayerFailure failure;
  };
  const std::array<Case, 4> cases = {{
      {"rejected module", not_a_module.data(), not_a_module.size(), PLAY_FROM_MEMORY, false,
       PlayerFailure::NOT_LOADED},
      {"null source", nullptr, 0, PLAY_FROM_MEMORY, false, PlayerFailure::NO_SOURCE},
      {"missing file", "/nonexistent/song.xm", 0, PLAY_FROM_FILE, false, PlayerFailure::NOT_LOADED},
      {"no audio device", good.data(), good.size(), PLAY_FROM_MEMORY, true,
       PlayerFailure::NO_DEVICE},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wave_out_memory_fail_open(false);
    // Each failure also stops a song that was playing, with its statistics.
    ASSERT_NE(play(good), 0u);
    play_device_to(position_frames + 2 * BLOCK_FRAMES);
    ASSERT_NE(player_get_time(), 0u);
    wave_out_memory_fail_open(c.fail_open);
    EXPECT_EQ(player_play(c.source, c.size, c.flags), 0u);
    EXPECT_EQ(player_failure(), c.failure);
    EXPECT_STRNE(player_error(), "");
    expect_idle();
    position_frames = 0;
  }
}

TEST_F(OnTestDevice, SourceBitsChooseTheSource) {
  const std::vector<uint8_t> module = tone_module(4, 1);
  // Both bits: memory. Read as a file name, these bytes would not open.
  EXPECT_NE(player_play(module.data(), module.size(), PLAY_FROM_MEMORY | PLAY_FROM_FILE), 0u);
  // Neither: a resource, here the built-in module's item by its identifier.
  constexpr uintptr_t BUILTIN_RESOURCE_ID = 700;
  EXPECT_NE(player_play(reinterpret_cast<const void*>(BUILTIN_RESOURCE_ID), 0, 0), 0u)
      << player_error();
  EXPECT_STRNE(player().play.sequencer.song.module->name, "tone");
  EXPECT_EQ(player_play(reinterpret_cast<const void*>(BUILTIN_RESOURCE_ID + 1), 0, 0), 0u);
}

// No-loop ends: the thread keeps the ring playing until the device has passed the song's
// last frame, then silences the device and frees the heap itself; the next stop reclaims the
// thread and closes the device on the caller's thread.
class NoLoopEnd : public OnTestDevice, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(NoLoopEnd, TearsDownOnlyAfterTheLastFrameWasPlayed) {
  const uint16_t rows = GetParam();
  const uint64_t end = song_frames(rows, LONG_SPEED);
  ASSERT_NE(play(tone_module(rows, LONG_SPEED), PLAY_NO_LOOP), 0u);
  EXPECT_EQ(player_playing(), 1u);

  play_device_to(end - 1);
  let_thread_poll();
  EXPECT_TRUE(wave_out_memory_is_open());
  EXPECT_EQ(player_playing(), 1u);
  // The song's frames are all in the ring, not cut off; after the end it is silent.
  const uint32_t last = static_cast<uint32_t>((end - 1) % RING_FRAMES);
  EXPECT_NE(player().ring_buffer[last * 2], 0);
  EXPECT_EQ(player().ring_buffer[(last + 1) % RING_FRAMES * 2], 0);

  play_device_to(end);
  ASSERT_TRUE(wait_for([] { return player_playing() == 0; }));
  EXPECT_FALSE(wave_out_memory_is_playing());
  EXPECT_EQ(player().heap, nullptr);
  // The audio system is opened and closed on the caller's thread only.
  EXPECT_TRUE(wave_out_memory_is_open());
  EXPECT_EQ(wave_out_memory_counts().closes, 0u);
  EXPECT_NE(player().thread, nullptr);  // ended by itself; not yet reclaimed
  player_stop();
  expect_idle();
  EXPECT_EQ(wave_out_memory_counts().closes, 1u);  // released exactly once
}

TEST_F(OnTestDevice, EndAfterCutsALoopingSongThereAndEndsAsANoLoopSong) {
  constexpr uint64_t LIMIT = 20000;  // inside the second ring pass, mid-block
  player_end_after(LIMIT);
  ASSERT_NE(play(tone_module(1, LONG_SPEED)), 0u);  // 2880 frames, looping
  play_device_to(LIMIT - 1);
  let_thread_poll();
  EXPECT_EQ(player_playing(), 1u);
  EXPECT_NE(player().ring_buffer[(LIMIT - 1) % RING_FRAMES * 2], 0);
  EXPECT_EQ(player().ring_buffer[LIMIT % RING_FRAMES * 2], 0);
  play_device_to(LIMIT);
  ASSERT_TRUE(wait_for([] { return player_playing() == 0; }));
  EXPECT_FALSE(wave_out_memory_is_playing());
  player_stop();
  EXPECT_FALSE(wave_out_memory_is_open());
  player_end_after(0);
}

TEST_F(OnTestDevice, EndSetWhilePlayingCutsTheSongThere) {
  constexpr uint64_t LIMIT = 20000;
  ASSERT_NE(play(tone_module(1, LONG_SPEED)), 0u);  // looping, no end
  player_end_playing_after(LIMIT);
  play_device_to(LIMIT - 1);
  let_thread_poll();
  EXPECT_EQ(player_playing(), 1u);
  EXPECT_NE(player().ring_buffer[(LIMIT - 1) % RING_FRAMES * 2], 0);
  EXPECT_EQ(player().ring_buffer[LIMIT % RING_FRAMES * 2], 0);
  play_device_to(LIMIT);
  ASSERT_TRUE(wait_for([] { return player_playing() == 0; }));
}

TEST_F(OnTestDevice, EndSetWhilePlayingBelowWhatIsRenderedEndsWhereRenderingStands) {
  constexpr uint64_t LIMIT = 5000;
  ASSERT_NE(play(tone_module(1, LONG_SPEED)), 0u);
  player_end_playing_after(LIMIT);
  play_device_to(RING_FRAMES - 1);
  let_thread_poll();
  EXPECT_EQ(player_playing(), 1u);
  play_device_to(RING_FRAMES);
  ASSERT_TRUE(wait_for([] { return player_playing() == 0; }));
}

// 16 rows: nearly three rings long; 1 row: 2880 frames, ending inside the pre-fill.
INSTANTIATE_TEST_SUITE_P(LongAndShort, NoLoopEnd, ::testing::Values(uint16_t{16}, uint16_t{1}));

}  // namespace
