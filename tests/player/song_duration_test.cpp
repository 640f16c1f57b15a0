// The song's duration: its flow replayed without mixing, up to its end or its first repeat.
#include "player/song_duration.h"

#include <gtest/gtest.h>

#include <array>

#include "module/effect_numbers.h"
#include "tests/support/loaded_player.h"
#include "tests/support/module_builders.h"

namespace {

constexpr uint32_t TICK = 960;  // frames per tick at 125 BPM

struct Placed {
  uint8_t pattern;
  uint8_t row;
  uint8_t channel;
  XmCell cell;
};

struct DurationCase {
  const char* what;
  std::vector<uint16_t> pattern_rows;
  std::vector<uint8_t> orders;
  uint16_t speed;
  std::vector<Placed> cells;
  uint64_t frames;
  bool loops;
};

std::vector<DurationCase> duration_cases() {
  return {
      {"one pattern to its end", {64}, {0}, 6, {}, 64 * 6 * TICK, false},
      {"jump back to the start",
       {4, 4},
       {0, 1},
       1,
       {{1, 3, 0, {0, 0, 0, EFFECT_POSITION_JUMP, 0}}},
       8 * TICK,
       true},
      {"break into an earlier row on the last order",
       {4, 4},
       {0, 1},
       1,
       {{1, 1, 0, {0, 0, 0, EFFECT_PATTERN_BREAK, 0x02}}},
       6 * TICK,
       true},
      {"jump forward skips rows and ends",
       {4, 4, 4},
       {0, 1, 2},
       1,
       {{0, 1, 0, {0, 0, 0, EFFECT_POSITION_JUMP, 2}}},
       6 * TICK,
       false},
      {"pattern loop three times",
       {4},
       {0},
       1,
       {{0, 0, 0, {0, 0, 0, EFFECT_EXTENDED, 0x60}}, {0, 3, 0, {0, 0, 0, EFFECT_EXTENDED, 0x62}}},
       12 * TICK,
       false},
      {"loop inside the pattern",
       {4},
       {0},
       1,
       {{0, 1, 0, {0, 0, 0, EFFECT_EXTENDED, 0x60}}, {0, 2, 0, {0, 0, 0, EFFECT_EXTENDED, 0x61}}},
       6 * TICK,
       false},
      {"speed and tempo from the first row",
       {4},
       {0},
       6,
       {{0, 0, 0, {0, 0, 0, EFFECT_SPEED_TEMPO, 0x03}},
        {0, 0, 1, {0, 0, 0, EFFECT_SPEED_TEMPO, 0x20}}},
       4 * 3 * 3750,
       false},
      {"pattern delay",
       {4},
       {0},
       2,
       {{0, 2, 0, {0, 0, 0, EFFECT_EXTENDED, 0xE2}}},
       (3 * 2 + 6) * TICK,
       false},
      {"the restart position is not followed: the song ends",
       {2, 2},
       {0, 1},
       1,
       {},
       4 * TICK,
       false},
  };
}

TEST(SongDuration, FlowCasesEndOrRepeatWhereTheyShould) {
  for (const DurationCase& c : duration_cases()) {
    XmModule module = module_of_patterns(c.pattern_rows, c.orders, c.speed);
    module.channels = 2;
    module.restart = 1;
    for (const Placed& p : c.cells) module.patterns[p.pattern].at(p.row, p.channel) = p.cell;
    LoadedPlayer loaded(module);
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    const SongDuration duration = song_duration(loaded.song);
    EXPECT_EQ(duration.frames, c.frames) << c.what;
    EXPECT_EQ(duration.loops, c.loops) << c.what;
    EXPECT_FALSE(duration.capped) << c.what;
  }
}

TEST(SongDuration, EqualsTheFrameWhereANoLoopRenderEnds) {
  XmModule module = module_of_patterns({5, 3}, {0, 1}, 3, 97);
  module.instruments.push_back(square_instrument());
  module.patterns[0].at(0, 0) = {49, 1, 0, 0, 0};
  module.patterns[0].at(2, 0) = {0, 0, 0, EFFECT_EXTENDED, 0xE1};
  LoadedPlayer loaded(module, PLAY_NO_LOOP);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  const SongDuration duration = song_duration(loaded.song);
  while (!loaded.player->song_ended) loaded.render(1);
  EXPECT_EQ(loaded.player->end_frame, duration.frames);
  EXPECT_EQ(duration.frames, (8 * 3 + 3) * (120000 / 97));
}

TEST(SongDuration, LeavesTheSongAndItsSamplesAsTheyWere) {
  XmModule module = module_of_patterns({4}, {0}, 2);
  module.instruments.push_back(square_instrument());
  module.instruments[0].samples[0].finetune = -16;
  module.patterns[0].at(0, 0) = {49, 1, 0, EFFECT_EXTENDED, 0x57};  // E57 sets the finetune
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  const Sample& sample = *loaded.song.instruments[0].samples[0];
  ASSERT_EQ(sample.finetune, -16);
  song_duration(loaded.song);
  EXPECT_EQ(sample.finetune, -16);
  EXPECT_EQ(loaded.song.tick, 0);
  EXPECT_EQ(loaded.song.next_order, 0);
  EXPECT_EQ(loaded.song.next_row, 0);
  EXPECT_EQ(loaded.sequencer.voices[0].sample, nullptr);
  // Played for real, the row does change the sample.
  loaded.render(1);
  EXPECT_NE(sample.finetune, -16);
}

TEST(SongDuration, FlowThatNeverRepeatsIsCutOffAfterADay) {
  // 256 orders of one 256-row pattern at speed 31 and 32 BPM: 44 hours without a repeat.
  XmModule module = module_of_patterns({256}, std::vector<uint8_t>(256, 0), 31, 32);
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  const SongDuration duration = song_duration(loaded.song);
  EXPECT_TRUE(duration.capped);
  EXPECT_FALSE(duration.loops);
  EXPECT_EQ(duration.frames, MAX_DURATION_FRAMES);
}

TEST(SongDuration, TicksAreCappedTooWhenTheHeaderTempoIsFarAboveAnyEffectsTempo) {
  // BPM 65535 gives one frame a tick: 256 orders of 2048 rows at speed 31 are 16 million ticks.
  XmModule module = module_of_patterns({2048}, std::vector<uint8_t>(256, 0), 31, 65535);
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  ASSERT_EQ(loaded.song.frames_per_tick, 1u);
  const SongDuration duration = song_duration(loaded.song);
  EXPECT_TRUE(duration.capped);
  EXPECT_EQ(duration.frames, MAX_DURATION_TICKS);
}

}  // namespace
