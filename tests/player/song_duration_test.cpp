// The song's duration: its flow replayed row by row, up to its end or its first repeat.
#include "engine/song_duration.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "module/effect_numbers.h"
#include "tests/player/full_replay_duration.h"
#include "tests/support/loaded_player.h"
#include "tests/support/module_builders.h"
#include "tests/support/temp_file.h"

namespace {

constexpr uint32_t TICK = 960;  // frames per tick at 125 BPM

// A cell to put into an otherwise empty pattern of a case's module.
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
  // Length up to the end or the first repeat. Rows played again by a pattern loop count each time.
  uint64_t frames;
  bool loops;
};

// Each case lists its pattern sizes, orders, speed and the cells that steer the flow; the tempo
// stays at 125 BPM unless a cell changes it. With speed 1 a row is one tick, so most lengths are
// simply the number of rows played. For the jump forward these are rows 0 and 1 of order 0 and
// then the four rows of order 2, which makes 6 ticks.
std::vector<DurationCase> duration_cases() {
  // The endless loop plays rows 0, 1, 0, 1, 2 and then comes to row 0 with its loop count at 1, as
  // it was at the third row start, so it ends after 5 ticks. Its very first row 0 does not match,
  // since the count was still 0. The nested loops play rows 0, 1, 2, 1, 2, 3 in one outer pass,
  // and three passes make 18 ticks. The break on the last order lands on row 2 of order 0, which
  // was already played, so that song loops after 4 + 2 ticks.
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
      {"a loop that never ends, its count set again on every pass, ends where it came round",
       {3},
       {0},
       1,
       {{0, 0, 0, {49, 0, 0, EFFECT_EXTENDED, 0x60}},
        {0, 1, 0, {0, 0, 0, EFFECT_EXTENDED, 0x61}},
        {0, 2, 0, {0, 0, 0, EFFECT_EXTENDED, 0x61}}},
       5 * TICK,
       true},
      {"nested loops in two channels that end",
       {4},
       {0},
       1,
       {{0, 0, 0, {0, 0, 0, EFFECT_EXTENDED, 0x60}},
        {0, 1, 1, {0, 0, 0, EFFECT_EXTENDED, 0x60}},
        {0, 2, 1, {0, 0, 0, EFFECT_EXTENDED, 0x61}},
        {0, 3, 0, {0, 0, 0, EFFECT_EXTENDED, 0x62}}},
       18 * TICK,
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
    // Set for every case, so that a pass which followed the restart position after the last order
    // would report a loop for the songs that should end.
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
  // Taken before the render moves the song away from its start.
  const SongDuration duration = song_duration(loaded.song);
  while (!loaded.player->play.ended) loaded.render(1);
  EXPECT_EQ(loaded.player->play.song_frames, duration.frames);
  // Eight rows of 3 ticks and 3 ticks of delay are 27 ticks. The division stands in its own
  // brackets because each tick is rounded down to 1237 frames: 27 * 1237 is 33399, while dividing
  // at the end would give 33402.
  EXPECT_EQ(duration.frames, (8 * 3 + 3) * (120000 / 97));
}

TEST(SongDuration, LeavesTheSongAndItsSamplesAsTheyWere) {
  XmModule module = module_of_patterns({4}, {0}, 2);
  module.instruments.push_back(square_instrument());
  // Different from both 0 and the 7 that E57 sets, so a write to the module's sample cannot go
  // unnoticed.
  module.instruments[0].samples[0].finetune = -16;
  module.patterns[0].at(0, 0) = {49, 1, 0, EFFECT_EXTENDED, 0x57};  // E57 sets the finetune
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  const Sample& sample = *loaded.song.module->instruments[0].samples[0];
  ASSERT_EQ(sample.finetune, -16);
  // The result is dropped: only what the call leaves behind matters. The row with the note and E57
  // lies on its path, yet the position, the voices and the sample must stay as loaded.
  song_duration(loaded.song);
  EXPECT_EQ(sample.finetune, -16);
  EXPECT_EQ(loaded.song.tick, 0);
  EXPECT_EQ(loaded.song.next_order, 0);
  EXPECT_EQ(loaded.song.next_row, 0);
  EXPECT_EQ(loaded.sequencer.voices[0].sample, nullptr);
  // Played for real, the row changes the play's finetune, never the module's sample.
  loaded.render(1);
  // The play keeps its own finetune for a sample, and finetune_of reads that one. The sample in
  // the module still holds -16 afterwards.
  EXPECT_EQ(finetune_of(loaded.sequencer, sample), 7);
  EXPECT_EQ(sample.finetune, -16);
}

TEST(SongDuration, ANewPlayStartsFromTheLoadedFinetunesTheEmptySamplesToo) {
  // No instruments: the note plays the empty sample, whose finetune E5F sets.
  XmModule module = module_of_patterns({4}, {0}, 2);
  module.patterns[0].at(0, 0) = {49, 0, 0, EFFECT_EXTENDED, 0x5F};
  // The second round is the real check: a finetune kept from the first play would show as 15
  // before anything is rendered.
  for (int play = 0; play < 2; ++play) {
    LoadedPlayer loaded(module);
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    EXPECT_EQ(finetune_of(loaded.sequencer, empty_sample), 0) << "play " << play;
    loaded.render(1);
    EXPECT_EQ(finetune_of(loaded.sequencer, empty_sample), 15) << "play " << play;
  }
  // Both plays used this same object, so it must not have been written to.
  EXPECT_EQ(empty_sample.finetune, 0);
}

TEST(SongDuration, FlowThatNeverRepeatsIsCutOffAfterADay) {
  // 256 orders of one 256-row pattern at speed 31 and 32 BPM: 44 hours without a repeat.
  XmModule module = module_of_patterns({256}, std::vector<uint8_t>(256, 0), 31, 32);
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  const SongDuration duration = song_duration(loaded.song);
  EXPECT_TRUE(duration.capped);
  // A cut-off is not a repeat: capped and loops tell the two apart, and here the frame count is
  // the ceiling and not the song's length.
  EXPECT_FALSE(duration.loops);
  EXPECT_EQ(duration.frames, MAX_DURATION_FRAMES);
}

TEST(SongDuration, TicksAreCappedTooWhenTheHeaderTempoIsFarAboveAnyEffectsTempo) {
  // BPM 65535 gives one frame a tick: 256 orders of 2048 rows at speed 31 are 16 million ticks.
  XmModule module = module_of_patterns({2048}, std::vector<uint8_t>(256, 0), 31, 65535);
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  // 120000 / 65535 is 1.8 and rounds down to 1. The 16252928 ticks would then be under six minutes
  // of sound, far from the frame ceiling, so the limit on ticks has to stop the pass. At one frame
  // a tick the length in frames equals the number of ticks.
  ASSERT_EQ(loaded.song.frames_per_tick, 1u);
  const SongDuration duration = song_duration(loaded.song);
  EXPECT_TRUE(duration.capped);
  EXPECT_EQ(duration.frames, MAX_DURATION_TICKS);
}

}  // namespace

namespace {

constexpr uint64_t THREE_MINUTES = 3 * 60 * OUTPUT_RATE;

// A module whose flow is all that is random: jumps, breaks, speeds and tempos, pattern loops
// and delays, among notes and other effects that must not matter to it.
XmModule random_flow_module(std::mt19937& random) {
  // Both ends are included, which is why the choice of a pattern below goes up to patterns - 1.
  auto pick = [&random](uint32_t low, uint32_t high) {
    return std::uniform_int_distribution<uint32_t>(low, high)(random);
  };
  const uint32_t patterns = pick(1, 3);
  std::vector<uint16_t> rows;
  for (uint32_t p = 0; p < patterns; ++p) rows.push_back(static_cast<uint16_t>(pick(1, 12)));
  std::vector<uint8_t> orders;
  for (uint32_t o = pick(1, 5); o > 0; --o)
    orders.push_back(static_cast<uint8_t>(pick(0, patterns - 1)));
  // Speed 0 is drawn too, which makes every tick a row start.
  XmModule module = module_of_patterns(rows, orders, static_cast<uint16_t>(pick(0, 8)),
                                       static_cast<uint16_t>(pick(32, 255)));
  module.channels = static_cast<uint16_t>(pick(1, 6));
  // Up to 5, so it can lie beyond the last order. The length must not depend on it either way.
  module.restart = static_cast<uint16_t>(pick(0, 5));
  module.instruments.push_back(square_instrument());
  const uint8_t song_length = static_cast<uint8_t>(orders.size());
  for (XmPattern& pattern : module.patterns) {
    for (auto& row : pattern.rows) {
      // Gives each row a cell for every channel, so that the loop below can fill all of them.
      row.resize(module.channels);
      for (XmCell& cell : row) {
        // Twelve equally likely results: two give pattern loops, and 7 to 11 leave the cell empty,
        // so that plain rows remain between the steering ones.
        switch (pick(0, 11)) {
          case 0:
            // song_length itself can be drawn, which is one past the last order.
            cell = {0, 0, 0, EFFECT_POSITION_JUMP, static_cast<uint8_t>(pick(0, song_length))};
            break;
          case 1:
            // The high digit is 0 or 1 and the low digit 0 to 15, so many of the target rows lie
            // outside patterns of at most 12 rows.
            cell = {0, 0, 0, EFFECT_PATTERN_BREAK,
                    static_cast<uint8_t>(pick(0, 1) << 4 | pick(0, 15))};
            break;
          case 2:
            // The whole range covers speed 0, the other speeds below 0x20 and the tempos from 0x20
            // up.
            cell = {0, 0, 0, EFFECT_SPEED_TEMPO, static_cast<uint8_t>(pick(0, 255))};
            break;
          case 3:
          case 4:
            // Parameter 0 marks the loop start and 1 to 3 ask for that many repeats. With no link
            // between the two, loops can nest, overlap or never end.
            cell = {0, 0, 0, EFFECT_EXTENDED, static_cast<uint8_t>(0x60 | pick(0, 3))};
            break;
          case 5:
            cell = {0, 0, 0, EFFECT_EXTENDED, static_cast<uint8_t>(0xE0 | pick(0, 3))};
            break;
          case 6:
            // The effect is drawn from the whole range up to 0x21, so this cell can steer the flow
            // as well, for example with 0x0E and any parameter.
            cell = {static_cast<uint8_t>(pick(1, 97)), 1, static_cast<uint8_t>(pick(0, 255)),
                    static_cast<uint8_t>(pick(0, 0x21)), static_cast<uint8_t>(pick(0, 255))};
            break;
          default:
            break;
        }
      }
    }
  }
  return module;
}

TEST(SongDuration, FlowPassEqualsTheFullReplayOnRandomFlows) {
  // The fixed seed makes module m the same on every run with one standard library. Another
  // library's distributions may draw different modules from it.
  std::mt19937 random(20261222);
  for (int m = 0; m < 400; ++m) {
    const XmModule module = random_flow_module(random);
    LoadedPlayer loaded(module);
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    // The second ceiling is 19200 frames, 0.4 s, so that flows are also compared where they are
    // cut off and not just where they end or repeat.
    for (uint64_t ceiling : {THREE_MINUTES, uint64_t{20} * TICK}) {
      // The plain replay is the reference for the faster pass. Both run on the same loaded song,
      // twice each, which works only as long as neither changes it.
      const SongDuration expected = full_replay_duration(loaded.song, ceiling);
      const SongDuration got = song_duration(loaded.song, ceiling);
      EXPECT_EQ(got.frames, expected.frames) << "module " << m << ", ceiling " << ceiling;
      EXPECT_EQ(got.loops, expected.loops) << "module " << m << ", ceiling " << ceiling;
      EXPECT_EQ(got.capped, expected.capped) << "module " << m << ", ceiling " << ceiling;
    }
  }
}

// Cut short inside its patterns, a module keeps only the cells before the cut: the rows after
// them are empty, however many the pattern headers claim.
TEST(SongDuration, FlowPassEqualsTheFullReplayOnRandomFlowsCutShort) {
  std::mt19937 random(20261226);
  int loaded = 0;
  for (int m = 0; m < 400; ++m) {
    std::vector<uint8_t> bytes = write_xm(random_flow_module(random));
    // At least one byte after the file header remains, and the upper limit is the full size, so a
    // module may also stay whole.
    bytes.resize(std::uniform_int_distribution<size_t>(XM_HEADER_SIZE + 1, bytes.size())(random));
    auto player = std::make_unique<PlayerState>();
    LoadError error{};
    if (!prepare_playback(*player, bytes.data(), bytes.size(), PLAY_FROM_MEMORY, &error))
      continue;  // cut inside a pattern header: no rows
    // Counts the modules that still load. The ones refused above are left out of the comparison.
    ++loaded;
    const Song& song = player->play.sequencer.song;
    for (uint64_t ceiling : {THREE_MINUTES, uint64_t{20} * TICK}) {
      const SongDuration expected = full_replay_duration(song, ceiling);
      const SongDuration got = song_duration(song, ceiling);
      EXPECT_EQ(got.frames, expected.frames) << "module " << m << ", ceiling " << ceiling;
      EXPECT_EQ(got.loops, expected.loops) << "module " << m << ", ceiling " << ceiling;
      EXPECT_EQ(got.capped, expected.capped) << "module " << m << ", ceiling " << ceiling;
    }
    unload_module(*player);
  }
  // More than half of the 400 must have been compared; otherwise the test could pass with nearly
  // every module refused.
  EXPECT_GT(loaded, 200);
}

TEST(SongDuration, FlowPassEqualsTheFullReplayOnRealModules) {
  const char* folder = std::getenv("VANTORELL_CORPUS");
  // A variable that is unset, empty or not a folder skips the test instead of failing it.
  if (!folder || !*folder || !std::filesystem::is_directory(folder))
    GTEST_SKIP() << "no corpus folder";
  int modules = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".xm") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    auto player = std::make_unique<PlayerState>();
    LoadError error{};
    // A module that does not load ends the test here, unlike the cut ones above: files in the
    // folder are expected to load.
    ASSERT_TRUE(prepare_playback(*player, bytes.data(), bytes.size(), PLAY_FROM_MEMORY, &error))
        << entry.path() << ": " << error.text;
    const SongDuration expected = full_replay_duration(player->play.sequencer.song);
    const SongDuration got = song_duration(player->play.sequencer.song);
    EXPECT_EQ(got.frames, expected.frames) << entry.path();
    EXPECT_EQ(got.loops, expected.loops) << entry.path();
    EXPECT_EQ(got.capped, expected.capped) << entry.path();
    unload_module(*player);
    ++modules;
  }
  // A folder without a single .xm file fails, so a wrong path does not look like a pass.
  EXPECT_GT(modules, 0);
}

TEST(SongDuration, ARepeatBeforeTheCeilingEndsTheSongEvenWhenTheWatchWouldSeeItLater) {
  // 40 plain rows, then the loop that never ends: its state first comes round at row start
  // 40 + 5, long before a watch that doubles its window from the start could match it.
  XmModule module = module_of_patterns({40, 3}, {0, 1}, 1);
  module.patterns[1].at(0, 0) = {49, 0, 0, EFFECT_EXTENDED, 0x60};
  module.patterns[1].at(1, 0) = {0, 0, 0, EFFECT_EXTENDED, 0x61};
  module.patterns[1].at(2, 0) = {0, 0, 0, EFFECT_EXTENDED, 0x61};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  // The 40 rows and the 5 ticks of the loop put the repeat at tick 45. It must be found under a
  // ceiling one tick later, under one 15 ticks later and under the default, with the same length
  // each time.
  for (uint64_t ceiling : {uint64_t{46} * TICK, uint64_t{60} * TICK, MAX_DURATION_FRAMES}) {
    const SongDuration duration = song_duration(loaded.song, ceiling);
    EXPECT_EQ(duration.frames, 45 * TICK) << ceiling;
    EXPECT_TRUE(duration.loops) << ceiling;
    EXPECT_FALSE(duration.capped) << ceiling;
  }
  const SongDuration short_of_it = song_duration(loaded.song, 45 * TICK);
  // With the ceiling exactly at the repeat, the ceiling wins: the length is the same 45 ticks, but
  // the song counts as cut off and not as looping.
  EXPECT_TRUE(short_of_it.capped);
  EXPECT_EQ(short_of_it.frames, 45 * TICK);
}

TEST(SongDuration, ManySteeringCellsInOneRowActInChannelOrder) {
  // The cells of row 0 stand in channel order, one per channel. Later channels see what earlier
  // ones have set, so changing their order changes the length.
  struct RowCase {
    const char* what;
    std::vector<XmCell> row0;
    uint64_t frames;  // the whole song, which then ends
  };
  // In the first case F02 makes the speed 2, EE1 takes a delay of 1 * 2 ticks, and F03 is the last
  // speed. Row 0 then lasts 3 + 2 ticks, the other three rows 9 and order 1 another 12, 26 in all.
  // In the second, EE1 replaces EE3 and adds one tick at speed 1, and 0x7D puts the tempo back to
  // 125 before any frame is counted at 32 BPM.
  const RowCase cases[] = {
      {"the delay reads the speed of its moment, the row ends at the last speed",
       {{0, 0, 0, EFFECT_SPEED_TEMPO, 2},
        {0, 0, 0, EFFECT_EXTENDED, 0xE1},
        {0, 0, 0, EFFECT_SPEED_TEMPO, 4},
        {0, 0, 0, EFFECT_SPEED_TEMPO, 3}},
       (3 + 2 + 3 * 3 + 4 * 3) * TICK},
      {"the last delay and the last tempo count",
       {{0, 0, 0, EFFECT_EXTENDED, 0xE3},
        {0, 0, 0, EFFECT_SPEED_TEMPO, 0x20},
        {0, 0, 0, EFFECT_EXTENDED, 0xE1},
        {0, 0, 0, EFFECT_SPEED_TEMPO, 0x7D}},
       (2 + 3 + 4) * TICK},
      {"a break after a jump takes the jump's order",
       {{0, 0, 0, EFFECT_PATTERN_BREAK, 0x01},
        {0, 0, 0, EFFECT_POSITION_JUMP, 1},
        {0, 0, 0, EFFECT_PATTERN_BREAK, 0x02},
        {0, 0, 0, EFFECT_PATTERN_BREAK, 0x03}},
       2 * TICK},  // order 0 row 0, then order 1 row 3, the last
  };
  for (const RowCase& c : cases) {
    // Speed 1; order 0 plays pattern 0 (4 rows), order 1 pattern 1 (4 rows).
    XmModule module = module_of_patterns({4, 4}, {0, 1}, 1);
    module.channels = 4;
    for (size_t ch = 0; ch < c.row0.size(); ++ch) module.patterns[0].at(0, ch) = c.row0[ch];
    LoadedPlayer loaded(module);
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    const SongDuration duration = song_duration(loaded.song);
    const SongDuration replayed = full_replay_duration(loaded.song);
    // Checked against the replay and also against the count made by hand, since a mistake shared
    // by both passes would show only in the second.
    EXPECT_EQ(duration.frames, replayed.frames) << c.what;
    EXPECT_EQ(duration.frames, c.frames) << c.what;
  }
}

TEST(SongDuration, ALowerCeilingCutsTheFlowOffThere) {
  XmModule module = module_of_patterns({256}, std::vector<uint8_t>(256, 0), 31, 32);
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  // 32 BPM: 3750 frames a tick; the ceiling falls inside a tick, which is cut there.
  const SongDuration duration = song_duration(loaded.song, OUTPUT_RATE + 1);
  EXPECT_TRUE(duration.capped);
  // 48001 frames are twelve whole ticks, 45000 frames, and 3001 frames of the thirteenth. The
  // result is the ceiling itself, not the last tick boundary before it.
  EXPECT_EQ(duration.frames, OUTPUT_RATE + 1);
}

}  // namespace

// The song clock, run tick by tick in no-loop mode, ends where the length pass says a song
// that does not loop ends.
TEST(SongDuration, EveryCorpusSongThatEndsEndsWhereTheNoLoopClockDoes) {
  const char* corpus = std::getenv("VANTORELL_CORPUS");
  if (!corpus || !std::filesystem::is_directory(corpus))
    GTEST_SKIP() << "no corpus folder (VANTORELL_CORPUS)";
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".xm") continue;
    // Adds the file's path to every failure below, as the checks themselves do not name it.
    SCOPED_TRACE(entry.path().string());
    const std::vector<uint8_t> bytes = read_file(entry.path().string());
    auto player = std::make_unique<PlayerState>();
    LoadError error{};
    ASSERT_NE(prepare_playback(*player, bytes.data(), bytes.size(), PLAY_FROM_MEMORY, &error), 0u)
        << error.text;
    // Measured first, from the song's start. The clock below then runs this same song and needs it
    // still to be there.
    const SongDuration duration = song_duration(player->play.sequencer.song);
    // A loop or a cut-off gives no end to compare, so such songs are only loaded and measured.
    if (!duration.loops && !duration.capped) {
      uint64_t clock_frames = 0;
      // The tick runs before its length is read, because a tempo effect on it already counts for
      // that tick. The test against duration.frames stops a clock that runs past the expected end,
      // so a mismatch fails below instead of looping on.
      while (clock_frames <= duration.frames && run_due_tick(player->play.sequencer, true))
        clock_frames += player->play.sequencer.song.frames_per_tick;
      EXPECT_EQ(clock_frames, duration.frames);
    }
    unload_module(*player);
  }
}
