// The player through SDL's dummy driver (real time, nothing heard) and its disk driver, whose
// file must hold exactly the audio that the offline renderer produces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "output_fixture.h"
#include "platform/drivers.h"
#include "platform/sdl/sdl_drivers.h"
#include "player/prepare_playback.h"
#include "player/render_block.h"
#include "tests/support/module_builders.h"
#include "tests/support/temp_file.h"

// SDL plays silence until its device is started, and its own thread starts with the open: the
// start follows the open at once, but on a busy machine (or under ThreadSanitizer's slowed
// calls) that thread can still get its first buffer out, silent, before the start. More than
// that one buffer of silence would be the player's own.
constexpr size_t SDL_BUFFER_SAMPLES = size_t{SDL_CALLBACK_FRAMES} * 2;

namespace {

class OnSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    player_stop();
    platform_use(SDL_DRIVERS);
    player_set_volume(64);
  }
  void TearDown() override {
    player_stop();
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"})
      unsetenv(name);
  }
};

TEST_F(OnSdl, DummyDriverDrivesTheThreadInRealTime) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::vector<uint8_t> module = tone_module(16, 3, 8);
  ASSERT_NE(player_play(module.data(), module.size(), PLAY_FROM_MEMORY), 0u) << player_error();
  // The device moves on by itself: blocks are rendered again and the heard time advances.
  ASSERT_TRUE(wait_for([] { return blocks_rendered() >= RING_BLOCKS + 4; }));
  ASSERT_TRUE(wait_for([] { return player_get_time() > 0; }));
  EXPECT_NE(player_get_levels(), 0u);
  player_stop();
  EXPECT_EQ(player().device, nullptr);
  EXPECT_EQ(player_get_time(), 0u);
}

TEST_F(OnSdl, DummyDriverVeryShortNoLoopSongPlaysAndEndsByItself) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::vector<uint8_t> module = tone_module(1, 1);  // 960 frames, 20 ms
  ASSERT_NE(player_play(module.data(), module.size(), PLAY_FROM_MEMORY | PLAY_NO_LOOP), 0u);
  ASSERT_TRUE(wait_for([] { return player_playing() == 0; }));
  player_stop();  // reclaims the thread
  EXPECT_EQ(player().thread, nullptr);
  EXPECT_EQ(player().device, nullptr);
  EXPECT_EQ(player().heap, nullptr);
}

// A few notes of a saw wave: every block differs from its neighbours, so a block played
// from the wrong place in the ring, or twice, cannot go unnoticed.
std::vector<uint8_t> melody_module() {
  XmModule module = module_of_patterns({24}, {0}, 3, 125, 2);
  module.name = "melody";
  const uint8_t notes[] = {49, 53, 56, 61, 56, 53};
  for (size_t i = 0; i < std::size(notes); ++i) {
    module.patterns[0].at(i * 4, 0) = XmCell{notes[i], 1, 0, 0, 0};
    module.patterns[0].at(i * 4 + 2, 1) =
        XmCell{static_cast<uint8_t>(notes[i] - 12), 1, 0x30, 0, 0};
  }
  std::vector<int16_t> rising;
  for (int i = 0; i < 100; ++i) rising.push_back(static_cast<int16_t>(i * 600 - 30000));
  XmSample saw = sample_of(rising);
  saw.is_16bit = true;
  saw.loop_type = 1;
  saw.loop_length = 100;
  module.instruments.push_back(instrument_of({saw}));
  return write_xm(module);
}

// The song rendered offline through render_block, once through: what --wav writes.
std::vector<int16_t> render_offline(const std::vector<uint8_t>& module, uint64_t frames) {
  auto offline = std::make_unique<PlayerState>();
  offline->volume_divisor.store(UNITY_VOLUME_DIVISOR);
  EXPECT_NE(prepare_playback(*offline, module.data(), module.size(),
                             PLAY_FROM_MEMORY | PLAY_NO_LOOP, nullptr),
            0u);
  std::vector<int16_t> samples;
  while (samples.size() < frames * 2) {
    const uint32_t block = offline->next_block;
    render_block(*offline);
    const int16_t* ring = offline->ring_buffer + block * BLOCK_FRAMES * 2;
    samples.insert(samples.end(), ring, ring + BLOCK_FRAMES * 2);
  }
  samples.resize(frames * 2);
  unload_module(*offline);
  return samples;
}

size_t first_sound(const std::vector<int16_t>& samples) {
  size_t i = 0;
  while (i < samples.size() && samples[i] == 0) ++i;
  return i;
}

TEST_F(OnSdl, DiskDriverRecordsTheSameAudioAsTheOfflineRender) {
  const TempFile recording("disk.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
  const std::vector<uint8_t> module = melody_module();
  const uint64_t frames = song_frames(24, 3);  // 69120 frames, 1.44 s
  const std::vector<int16_t> expected = render_offline(module, frames);

  ASSERT_NE(player_play(module.data(), module.size(), PLAY_FROM_MEMORY | PLAY_NO_LOOP), 0u)
      << player_error();
  ASSERT_TRUE(wait_for([] { return player_playing() == 0; }));
  player_stop();

  const std::vector<uint8_t> bytes = recording.read();
  std::vector<int16_t> recorded(bytes.size() / sizeof(int16_t));
  std::memcpy(recorded.data(), bytes.data(), recorded.size() * sizeof(int16_t));

  // The device starts with the ring: the player puts no silence ahead of the first block.
  const size_t song_start = first_sound(expected);
  const size_t recorded_start = first_sound(recorded);
  ASSERT_LT(song_start, expected.size());
  EXPECT_GE(recorded_start, song_start);
  EXPECT_LE(recorded_start, song_start + SDL_BUFFER_SAMPLES) << "silence ahead of the song";
  ASSERT_GE(recorded.size() - recorded_start, expected.size() - song_start)
      << "the recording stops before the song's end";
  for (size_t i = song_start; i < expected.size(); ++i)
    ASSERT_EQ(recorded[recorded_start + i - song_start], expected[i]) << "sample " << i;
}

}  // namespace
