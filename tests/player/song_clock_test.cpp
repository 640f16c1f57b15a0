// The song clock: tick lengths, rows and orders, breaks, restarts, the no-loop end and the
// song time, run through a loaded module.
#include "engine/song_clock.h"

#include <gtest/gtest.h>

#include <array>

#include "module/effect_numbers.h"
#include "tests/support/loaded_player.h"
#include "tests/support/module_builders.h"

namespace {

struct TempoCase {
  uint16_t bpm;
  uint32_t frames_per_tick;
};

// Frames per tick are 120000 / BPM in whole numbers: 120000 / 255 is 470.6 and becomes 470. A
// tempo of 0 gives 120000, the same as 1 BPM would, so there is no division by zero.
constexpr std::array<TempoCase, 4> TEMPO_CASES{{{125, 960}, {32, 3750}, {255, 470}, {0, 120000}}};

TEST(SongClock, FramesPerTickComeFromTheHeaderTempo) {
  for (const TempoCase& c : TEMPO_CASES) {
    LoadedPlayer loaded(module_of_patterns({4}, {0}, 6, c.bpm));
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    EXPECT_EQ(loaded.song.frames_per_tick, c.frames_per_tick) << "BPM " << c.bpm;
  }
}

TEST(SongClock, SixtyFourRowPatternLoopsAfterItsExactLength) {
  LoadedPlayer loaded(module_of_patterns({64}, {0}));
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  // 64 rows of 6 ticks of 960 frames are 368640 frames, or 7680 ms at 48000 Hz. The length must be
  // a whole number of blocks, because render() counts in blocks and the checks below look at the
  // exact end of the pattern.
  constexpr uint32_t pattern_frames = 64 * 6 * 960;
  static_assert(pattern_frames % BLOCK_FRAMES == 0);
  loaded.render(pattern_frames / BLOCK_FRAMES);
  // The last row has used up all its ticks, and row 0 is the next thing due.
  EXPECT_EQ(loaded.song.row, 63);
  // The tick is already back at 0 while the row is still 63: the clock takes the step to the next
  // row when that row's first tick runs, not when the last tick's frames are used up.
  EXPECT_EQ(loaded.song.tick, 0);
  EXPECT_EQ(loaded.song.tick_frames_left, 0u);
  EXPECT_EQ(loaded.song.elapsed_ms, 7680u);
  loaded.render(1);
  EXPECT_EQ(loaded.song.order, 0);
  EXPECT_EQ(loaded.song.row, 0);
  EXPECT_EQ(loaded.song.elapsed_ms, (pattern_frames + BLOCK_FRAMES) * 1000ull / 48000);
}

TEST(SongClock, ElapsedTimeIsFramesTimesThousandOverRateRoundedDown) {
  // 3636 frames per tick: chunks of every length, so a clock that dropped remainders would lag.
  LoadedPlayer loaded(module_of_patterns({64}, {0}, 3, 33));
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  for (uint64_t block = 1; block <= 200; ++block) {
    loaded.render(1);
    // The expected time is worked out from the total, not added up per block. One block of 1024
    // frames is 21.33 ms, so three blocks are exactly 64 ms, while a clock that rounded each block
    // down would show 63.
    ASSERT_EQ(loaded.song.elapsed_ms, block * BLOCK_FRAMES * 1000 / 48000) << "block " << block;
  }
}

struct RestartCase {
  uint16_t restart;
  int32_t order_after_end;
};

TEST(SongClock, RestartPositionIsTakenAfterTheLastOrderUnlessOutOfRange) {
  // The song has three orders, so 2 is the last valid restart position. 3 is the first one out of
  // range and falls back to order 0, as 200 does.
  constexpr std::array<RestartCase, 4> cases{{{0, 0}, {2, 2}, {3, 0}, {200, 0}}};
  for (const RestartCase& c : cases) {
    XmModule module = module_of_patterns({1, 2}, {0, 1, 0}, 1);
    module.restart = c.restart;
    LoadedPlayer loaded(module);
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    // The orders hold 1, 2 and 1 rows, so the first four starts use up the song and the fifth is
    // where it goes on after the end.
    const std::vector<SongPosition> starts = loaded.row_starts(5);
    const std::vector<SongPosition> expected = {
        {0, 0}, {1, 0}, {1, 1}, {2, 0}, {c.order_after_end, 0}};
    EXPECT_EQ(starts, expected) << "restart position " << c.restart;
  }
}

TEST(SongClock, SpeedZeroMakesEveryTickARowStart) {
  XmModule module = module_of_patterns({8}, {0}, 6);
  module.patterns[0].at(0, 0) = {0, 0, 0, EFFECT_SPEED_TEMPO, 0x00};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  // Runs the first row, whose F00 sets the speed to 0. From then on a single tick must be enough
  // to reach the next row, which the loop checks for rows 1 to 4.
  loaded.row_starts(1);
  for (int32_t row = 1; row < 5; ++row) {
    ASSERT_TRUE(run_due_tick(loaded.sequencer, false));
    EXPECT_EQ(loaded.song.row, row);
    EXPECT_EQ(loaded.song.tick, 0);
  }
}

struct BreakCase {
  const char* what;
  uint16_t pattern_rows;        // rows of order 0's pattern
  uint8_t break_row_parameter;  // D's parameter on its row 1
  uint16_t next_pattern_rows;
  SongPosition after_break;
};

TEST(SongClock, PatternBreaksLandInsideTheNextPatternOrAtItsStart) {
  // The target row has to exist in both patterns. Row 4 is refused because the current pattern has
  // 4 rows, although the next one has 64; row 3 fits the current 64 rows but not the next
  // pattern's 2. In both cases play starts at row 0 of the next order.
  constexpr std::array<BreakCase, 4> cases{{
      {"row 5, from a 64-row pattern", 64, 0x05, 64, {1, 5}},
      {"row at the current pattern's row count", 4, 0x04, 64, {1, 0}},
      {"row beyond the current pattern", 4, 0x10, 64, {1, 0}},
      {"row beyond a shorter next pattern", 64, 0x03, 2, {1, 0}},
  }};
  for (const BreakCase& c : cases) {
    XmModule module = module_of_patterns({c.pattern_rows, c.next_pattern_rows}, {0, 1}, 1);
    module.patterns[0].at(1, 0) = {0, 0, 0, EFFECT_PATTERN_BREAK, c.break_row_parameter};
    LoadedPlayer loaded(module);
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    const std::vector<SongPosition> starts = loaded.row_starts(4);
    ASSERT_EQ(starts.size(), 4u) << c.what;
    // Starts 0 and 1 are the two rows up to the break, so start 2 is the landing row. Start 3
    // shows that play goes on from there row by row.
    EXPECT_EQ(starts[2], c.after_break) << c.what;
    EXPECT_EQ(starts[3], (SongPosition{1, c.after_break.row + 1})) << c.what;
  }
}

TEST(SongClock, BreakBeyondTheRowsOnTheLastOrderEndsANoLoopSong) {
  XmModule module = module_of_patterns({4}, {0}, 1);
  module.patterns[0].at(1, 0) = {0, 0, 0, EFFECT_PATTERN_BREAK, 0x10};
  LoadedPlayer loaded(module, PLAY_NO_LOOP);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  // Ten starts are asked for and two come back, because row_starts stops when the song ends. A
  // break to a row outside the pattern acts as a plain step past the last order, which is the end
  // in no-loop mode.
  EXPECT_EQ(loaded.row_starts(10), (std::vector<SongPosition>{{0, 0}, {0, 1}}));
}

TEST(SongClock, BreakInsideTheRowsOnTheLastOrderWrapsToOrderZeroEvenWithoutLoop) {
  XmModule module = module_of_patterns({4, 4}, {0, 1}, 1);
  // A restart position of 1 tells the two ways back apart: a clock that followed it here would
  // land on order 1 instead of order 0.
  module.restart = 1;
  module.patterns[1].at(0, 0) = {0, 0, 0, EFFECT_PATTERN_BREAK, 0x02};
  LoadedPlayer loaded(module, PLAY_NO_LOOP);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  const std::vector<SongPosition> starts = loaded.row_starts(6);
  ASSERT_EQ(starts.size(), 6u);
  // Four rows of order 0 and row 0 of order 1 come first; the sixth start is the break's landing,
  // with its row 2 kept.
  EXPECT_EQ(starts[5], (SongPosition{0, 2}));
}

TEST(SongClock, PatternDelayLengthensTheRowAndIsClearedAfterIt) {
  XmModule module = module_of_patterns({8}, {0}, 6);
  module.patterns[0].at(1, 0) = {0, 0, 0, 0x0E, 0xE2};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  loaded.row_starts(2);
  // EE2 at speed 6 adds 2 * 6 = 12 ticks to the row's own 6, which makes the 18 counted below.
  EXPECT_EQ(loaded.song.pattern_delay, 12);
  // The row's first tick has already run inside row_starts, so the count begins at 1. song.tick
  // holds the tick that is due next: the loop sees 1 to 17 and stops when it returns to 0.
  int32_t ticks = 1;
  int32_t last_tick = 0;
  while (loaded.song.tick != 0) {
    last_tick = loaded.song.tick;
    run_due_tick(loaded.sequencer, false);
    ++ticks;
  }
  EXPECT_EQ(ticks, 18);
  EXPECT_EQ(last_tick, 17);
  EXPECT_EQ(loaded.song.pattern_delay, 0);
  EXPECT_EQ(loaded.row_starts(1), (std::vector<SongPosition>{{0, 2}}));
}

TEST(SongClock, ATicksWorkComesBeforeItsFramesAreMixed) {
  // A note on row 1 at speed 1: the first 960 frames are silent, the note sounds from frame 960.
  XmModule module = module_of_patterns({4}, {0}, 1);
  module.instruments.push_back(square_instrument());
  module.patterns[0].at(1, 0) = {49, 1, 0, 0, 0};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  loaded.render(1);
  const int16_t* block = loaded.ring_block(0);
  for (uint32_t f = 0; f < 960; ++f) ASSERT_EQ(block[2 * f], 0) << "frame " << f;
  int32_t loudest = 0;
  // The block has 1024 frames, so 64 frames of the note fall into it. Samples are interleaved
  // stereo, and index 2 * f is the left one.
  for (uint32_t f = 960; f < BLOCK_FRAMES; ++f)
    loudest = std::max<int32_t>(loudest, std::abs(block[2 * f]));
  EXPECT_GT(loudest, 1000);
}

// The songs below hold a note that sounds throughout, so silence after the end shows in the
// output.

TEST(SongClock, NoLoopSongEndsAfterItsLastRowHasPlayedAllItsTicks) {
  LoadedPlayer loaded(sounding_song(2, 2), PLAY_NO_LOOP);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  constexpr uint32_t song_frames = 2 * 2 * 960;  // 3 blocks and 768 frames
  loaded.render(3);
  EXPECT_FALSE(loaded.player->play.ended);
  loaded.render(1);
  ASSERT_TRUE(loaded.player->play.ended);
  EXPECT_EQ(loaded.player->play.song_frames, song_frames);
  EXPECT_EQ(loaded.song.elapsed_ms, song_frames * 1000 / 48000);
  const int16_t* last = loaded.ring_block(3);
  constexpr uint32_t end_in_block = song_frames % BLOCK_FRAMES;
  int32_t loudest_before = 0;
  // The last 64 frames before the end must be loud. Without this the zeros after it could come
  // from a note that had already died away.
  for (uint32_t f = end_in_block - 64; f < end_in_block; ++f)
    loudest_before = std::max<int32_t>(loudest_before, std::abs(last[2 * f]));
  EXPECT_GT(loudest_before, 1000);
  for (uint32_t f = end_in_block; f < BLOCK_FRAMES; ++f) {
    ASSERT_EQ(last[2 * f], 0) << "frame " << f;
    ASSERT_EQ(last[2 * f + 1], 0) << "frame " << f;
  }
  // Nothing runs any more.
  loaded.render(1);
  // A further block adds neither frames nor time: both stay at 3840 frames and 80 ms.
  EXPECT_EQ(loaded.player->play.song_frames, song_frames);
  EXPECT_EQ(loaded.song.elapsed_ms, song_frames * 1000 / 48000);
}

TEST(SongClock, LoopingSongGoesOnPastItsEnd) {
  LoadedPlayer loaded(sounding_song(2, 2));
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  loaded.render(8);
  EXPECT_FALSE(loaded.player->play.ended);
  // Eight blocks are 8192 frames, more than two passes of the 3840-frame song. The frame count
  // runs on over the loop and does not start again at 0.
  EXPECT_EQ(loaded.player->play.song_frames, 8u * BLOCK_FRAMES);
}

TEST(SongClock, PausedBlocksAreSilentAndTheSongStandsStill) {
  LoadedPlayer loaded(sounding_song(4, 6), PLAY_PAUSED);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  loaded.render(2);
  EXPECT_EQ(loaded.player->play.song_frames, 0u);
  for (uint32_t i = 0; i < 2 * BLOCK_FRAMES; ++i) ASSERT_EQ(loaded.ring_block(0)[i], 0);
  // Paused blocks have not moved the position, so the first block after this one starts with row 0
  // and is the first to be counted in song_frames.
  loaded.player->paused.store(0);
  loaded.render(1);
  EXPECT_EQ(loaded.song.order, 0);
  EXPECT_EQ(loaded.song.row, 0);
  EXPECT_EQ(loaded.player->play.song_frames, BLOCK_FRAMES);
}

}  // namespace
