// The device player playing a module the library loaded: the same blocks as the library's
// render, and the module left to its owner, whole, once playback ends by itself.
#include <gtest/gtest.h>

#include "resources/builtin_module.h"
#include "tests/engine/library_fixture.h"
#include "tests/player/output_fixture.h"

namespace {

TEST_F(OnTestDevice, ALibraryModulePlaysAndStaysItsOwnersAfterTheSongEnds) {
  const std::vector<uint8_t> bytes = tone_module(8, 2);
  const vantorell::Module module = vantorell::Module::from_memory(bytes.data(), bytes.size());
  ASSERT_TRUE(module);
  vantorell::Player reference(module);
  const std::vector<int16_t> expected = render_all(reference, 4096);
  ASSERT_EQ(expected.size() / 2, song_frames(8, 2));

  ASSERT_NE(player_play_module(module.get(), PLAY_NO_LOOP), 0u) << player_error();
  // The pre-filled ring holds the song, then silence.
  for (uint32_t f = 0; f < RING_FRAMES && 2 * size_t{f} < expected.size(); ++f) {
    ASSERT_EQ(player().ring_buffer[2 * f], expected[2 * f]) << "frame " << f;
    ASSERT_EQ(player().ring_buffer[2 * f + 1], expected[2 * f + 1]) << "frame " << f;
  }
  play_device_to(song_frames(8, 2) + RING_FRAMES);
  ASSERT_TRUE(wait_for([] { return player_playing() == 0; }));
  player_stop();
  EXPECT_EQ(player().heap, nullptr);

  // The device player only read the module: it plays on, as before, for its owner.
  vantorell::Player after(module);
  EXPECT_EQ(render_all(after, 4096), expected);
}

TEST_F(OnTestDevice, AStartLaterAndMutedChannelsPlayWhatTheLibrarysSeekAndMuteRender) {
  const vantorell::Module module =
      vantorell::Module::from_memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE);
  ASSERT_TRUE(module);
  constexpr uint64_t START = 300 * BLOCK_FRAMES + 100;  // heard from its block's start
  constexpr uint32_t MUTED = 0x5;                       // channels 0 and 2
  vantorell::Player reference(module);
  for (uint32_t channel = 0; channel < 32; ++channel)
    if (MUTED >> channel & 1) reference.mute(channel, true);
  ASSERT_EQ(reference.seek_frame(START / BLOCK_FRAMES * BLOCK_FRAMES), VANTORELL_OK);
  std::vector<int16_t> expected(2 * size_t{RING_FRAMES});
  ASSERT_EQ(reference.render(expected.data(), RING_FRAMES), RING_FRAMES);

  player_set_muted(MUTED);
  player_start_at(START);
  const uint32_t started = player_play_module(module.get(), 0);
  player_start_at(0);
  player_set_muted(0);
  ASSERT_NE(started, 0u) << player_error();
  for (uint32_t f = 0; f < RING_FRAMES; ++f) {
    ASSERT_EQ(player().ring_buffer[2 * f], expected[2 * f]) << "frame " << f;
    ASSERT_EQ(player().ring_buffer[2 * f + 1], expected[2 * f + 1]) << "frame " << f;
  }
  player_stop();
}

TEST_F(OnTestDevice, NoModuleIsRefusedWithItsReason) {
  EXPECT_EQ(player_play_module(nullptr, 0), 0u);
  EXPECT_EQ(player_failure(), PlayerFailure::NO_SOURCE);
  EXPECT_STREQ(player_error(), "no module given");
}

}  // namespace
