// The load-and-reset path: what a loaded song starts from, the flags, and a failed load.
#include "player/prepare_playback.h"

#include <gtest/gtest.h>

#include <cstring>

#include "module/effect_numbers.h"
#include "tests/support/loaded_player.h"
#include "tests/support/module_builders.h"

namespace {

// Checks the state prepare_playback leaves before a tick has run, so nothing here calls render or
// row_starts.
TEST(PlayerLoad, SongStartsAtItsBeginningWithEveryVoiceReady) {
  XmModule module = module_of_patterns({4}, {0}, 5, 150);
  module.channels = 3;
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  const Song& song = loaded.song;
  EXPECT_EQ(song.speed, 5);
  // A tick lasts 2.5 / BPM seconds, so at 48000 Hz and 150 BPM it is 48000 * 2.5 / 150 = 800
  // frames; 125 BPM would give 960.
  EXPECT_EQ(song.frames_per_tick, 800u);
  EXPECT_EQ(song.global_volume, 64);
  EXPECT_EQ(song.next_order, 0);
  EXPECT_EQ(song.next_row, 0);
  EXPECT_EQ(song.tick, 0);
  // With no frames left in the current tick, the first tick is due at once, and tick 0 makes it a
  // row start.
  EXPECT_EQ(song.tick_frames_left, 0u);
  EXPECT_EQ(song.elapsed_ms, 0u);
  for (uint32_t k = 0; k < VOICE_COUNT; ++k) {
    EXPECT_EQ(loaded.sequencer.voices[k].index, k);
    EXPECT_EQ(loaded.sequencer.voices[k].step, uint64_t{1} << 32);
    EXPECT_EQ(loaded.sequencer.voices[k].sample, nullptr);
  }
  // The module has three channels, so channels 0 to 2 point at the voice of the same index and the
  // rest stay null.
  for (uint32_t k = 0; k < MAX_CHANNELS; ++k)
    EXPECT_EQ(loaded.sequencer.channels[k].voice, k < 3 ? &loaded.sequencer.voices[k] : nullptr);
  // 16 is the divisor for full volume, 64; lower volumes divide by more, such as 48 for volume 32.
  EXPECT_EQ(loaded.player->volume_divisor, 16);
  EXPECT_FALSE(loaded.player->play.ended);
}

// The loaded player keeps no_loop as 0 or 1, but paused as the flag's own bit.
struct FlagCase {
  uint32_t flags;
  uint8_t no_loop;
  uint32_t paused;
};

TEST(PlayerLoad, NoLoopAndPausedComeFromTheFlags) {
  constexpr FlagCase cases[] = {{0, 0, 0},
                                {PLAY_NO_LOOP, 1, 0},
                                {PLAY_PAUSED, 0, PLAY_PAUSED},
                                {PLAY_NO_LOOP | PLAY_PAUSED, 1, PLAY_PAUSED}};
  for (const FlagCase& c : cases) {
    LoadedPlayer loaded(module_of_patterns({4}, {0}), c.flags);
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    EXPECT_EQ(loaded.player->play.no_loop, c.no_loop) << c.flags;
    EXPECT_EQ(loaded.player->paused, c.paused) << c.flags;
  }
}

TEST(PlayerLoad, SecondLoadStartsAfreshFromTheFirstOnesPlay) {
  // PLAY_NO_LOOP lets the loop below finish: 4 rows of 6 ticks of 960 frames are 23040 frames,
  // which run out within the 23rd block.
  LoadedPlayer loaded(sounding_song(4, 6), PLAY_NO_LOOP);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  while (!loaded.player->play.ended) loaded.render(1);
  ASSERT_NE(prepare_playback(*loaded.player, loaded.bytes.data(), loaded.bytes.size(),
                             PLAY_FROM_MEMORY, &loaded.error),
            0u);
  EXPECT_FALSE(loaded.player->play.ended);
  EXPECT_EQ(loaded.player->play.song_frames, 0u);
  // The first play left this voice on a sample of the earlier load, so a pointer kept here would
  // outlive its module.
  EXPECT_EQ(loaded.sequencer.voices[0].sample, nullptr);
  EXPECT_EQ(loaded.song.elapsed_ms, 0u);
}

// The global volume slide's memory belongs to the play, not to the player: H00 in a second
// module slides by nothing, however the first one used H.
TEST(PlayerLoad, GlobalVolumeSlideMemoryStartsEmptyOnEveryPlay) {
  XmModule slides = module_of_patterns({4}, {0});
  // Parameter 0x0F slides down by 15 on each tick after the row's first.
  slides.patterns[0].at(0, 0) = {0, 0, 0, EFFECT_GLOBAL_VOLUME_SLIDE, 0x0F};
  XmModule reuses = module_of_patterns({4}, {0});
  reuses.patterns[0].at(0, 0) = {0, 0, 0, EFFECT_GLOBAL_VOLUME_SLIDE, 0x00};
  const std::vector<uint8_t> second = write_xm(reuses);

  LoadedPlayer loaded(slides);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  // Reaching the second row start runs all six ticks of row 0; stopping at the first would run
  // only tick 0, before any slide.
  loaded.row_starts(2);
  ASSERT_LT(loaded.song.global_volume, 64);
  ASSERT_NE(prepare_playback(*loaded.player, second.data(), second.size(), PLAY_FROM_MEMORY,
                             &loaded.error),
            0u);
  loaded.row_starts(2);
  EXPECT_EQ(loaded.song.global_volume, 64);
}

TEST(PlayerLoad, RejectedModuleLeavesNoHeapAndSaysWhy) {
  LoadedPlayer loaded(module_of_patterns({4}, {0}));
  // The first load must succeed, so that the null heap below shows the failed load released it.
  ASSERT_TRUE(loaded.loaded);
  const uint8_t junk[] = {'n', 'o', 't', ' ', 'x', 'm'};
  LoadError error{};
  EXPECT_EQ(prepare_playback(*loaded.player, junk, sizeof junk, PLAY_FROM_MEMORY, &error), 0u);
  EXPECT_EQ(loaded.player->heap, nullptr);
  EXPECT_NE(std::strlen(error.text), 0u);
  // The module pointer stays usable after a failure, leading to a module with an empty name.
  EXPECT_EQ(loaded.song.module->name[0], '\0');
  // Rendering without a module is silence and moves nothing.
  loaded.render(1);
  EXPECT_EQ(loaded.player->play.song_frames, 0u);
}

}  // namespace
