// Effects played through the real row and tick processing and the song clock.
#include <gtest/gtest.h>

#include <array>

#include "module/effect_numbers.h"
#include "tests/support/module_builders.h"
#include "tests/support/song_bench.h"

namespace {

constexpr uint8_t C4 = 49;  // pattern notes are 1-based
constexpr uint8_t E4 = 53;
constexpr uint8_t C5 = 61;
// Each semitone up takes 64 off the period, so C-5 lies at 4608 - 12 x 64 = 3840.
constexpr int32_t C4_PERIOD = 4608;  // linear frequencies, finetune 0

// The square wave's loop ends at 0x100 + 0x200 = 0x300, short of its 0x400 frames, and the sample
// offset test relies on that. Without an order list the song plays pattern 0 alone.
XmModule song_with(uint16_t channels, std::vector<XmPattern> patterns,
                   std::vector<uint8_t> orders = {0}) {
  XmModule module = module_with(square_instrument({.frames = 0x400,
                                                   .level = 8000,
                                                   .is_16bit = false,
                                                   .loop_start = 0x100,
                                                   .loop_length = 0x200}));
  module.channels = channels;
  module.patterns = std::move(patterns);
  module.orders = std::move(orders);
  return module;
}

// The jump supplies the order and the break supplies the row, so neither may undo the other. The
// break's parameter is read as two decimal digits: 0x10 means row 10, not 16.
TEST(EffectSong, JumpInOneChannelAndBreakInTheNextMeet) {
  XmPattern start;
  start.at(0, 0) = {.effect = 0xB, .parameter = 0x05};
  start.at(0, 1) = {.effect = 0xD, .parameter = 0x10};
  SongBench bench(song_with(2, {XmPattern{}, start}, {1, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(bench.loaded);
  bench.finish_row();
  bench.tick();
  EXPECT_EQ(bench.song.order, 5);
  EXPECT_EQ(bench.song.row, 10);
}

// 0x32 breaks to row 32, so the second pattern carries its own break on exactly that row. Order 1
// is the last, so the next order is 0, and 0x05 gives row 5.
TEST(EffectSong, BreakOnTheLastOrderWrapsToTheFirst) {
  XmPattern first, second;
  first.at(0, 0) = {.effect = 0xD, .parameter = 0x32};
  second.at(32, 0) = {.effect = 0xD, .parameter = 0x05};
  SongBench bench(song_with(1, {first, second}, {0, 1}));
  ASSERT_TRUE(bench.loaded);
  bench.finish_row();
  bench.tick();
  EXPECT_EQ(bench.song.order, 1);
  EXPECT_EQ(bench.song.row, 32);
  bench.finish_row();
  bench.tick();
  EXPECT_EQ(bench.song.order, 0);
  EXPECT_EQ(bench.song.row, 5);
}

// E60 marks row 1 as the loop start and E63 on row 3 goes back three times, so rows 1 to 3 play
// once plus three repeats.
TEST(EffectSong, PatternLoopPlaysItsRowsFourTimes) {
  XmPattern pattern;
  pattern.at(1, 0) = {.effect = EFFECT_EXTENDED, .parameter = 0x60};
  pattern.at(3, 0) = {.effect = EFFECT_EXTENDED, .parameter = 0x63};
  SongBench bench(song_with(1, {pattern}));
  ASSERT_TRUE(bench.loaded);
  int plays_of_row_2 = 0;
  // Row 4 counts as reached only once its first tick has run, after 1 + 4 x 3 = 13 rows. The limit
  // of 40 ends the test if the loop never lets go.
  for (int rows = 0; rows < 40 && !(bench.song.row == 4 && bench.song.tick != 0); ++rows) {
    bench.finish_row();
    if (bench.song.row == 2) ++plays_of_row_2;
    bench.tick();
  }
  EXPECT_EQ(bench.song.row, 4);
  EXPECT_EQ(plays_of_row_2, 4);
  EXPECT_EQ(bench.channel().loop_count, 0);
}

TEST(EffectSong, CutAndDelayFireInsideAPatternDelay) {
  // EE1 at speed 6 makes row 0 last 12 ticks.
  XmPattern pattern;
  // Tick 9 for the cut and tick 8 for the delay both lie past the six ticks of a plain row, so
  // they are reached only if the tick count runs on through the pattern delay instead of starting
  // again at 0.
  pattern.at(0, 0) = {.note = C4, .instrument = 1, .effect = EFFECT_EXTENDED, .parameter = 0xC9};
  pattern.at(0, 1) = {.note = C4, .instrument = 1, .effect = EFFECT_EXTENDED, .parameter = 0xD8};
  pattern.at(0, 2) = {.effect = EFFECT_EXTENDED, .parameter = 0xE1};
  SongBench bench(song_with(3, {pattern}));
  ASSERT_TRUE(bench.loaded);
  int ticks = 0;
  do {
    bench.tick();
    ++ticks;
    const int32_t done = ticks - 1;  // the tick just processed
    EXPECT_EQ(bench.channel(0).volume, done < 9 ? 64 : 0) << "tick " << done;
    EXPECT_EQ(bench.channel(1).voice->sample != nullptr, done >= 8) << "tick " << done;
  } while (bench.song.tick != 0);
  EXPECT_EQ(ticks, 12);
}

// Row 0 plays C-4 at volume 64 panned to 0x20; row 1 delays C-5 at volume 16 to tick 3.
TEST(EffectSong, NoteDelayKeepsTheOldNoteUntilItsTick) {
  XmPattern pattern;
  // Volume column 0x10 stands for volume 0, so 0x50 is 64 and the 0x20 on the next row is 16.
  pattern.at(0, 0) = {
      .note = C4, .instrument = 1, .volume = 0x50, .effect = 0x8, .parameter = 0x20};
  pattern.at(1, 0) = {
      .note = C5, .instrument = 1, .volume = 0x20, .effect = EFFECT_EXTENDED, .parameter = 0xD3};
  XmModule module = song_with(1, {pattern});
  // A falling volume envelope moves on every tick; the delay must keep it from the old voice.
  module.instruments[0].volume_envelope.points = {{0, 64}, {100, 0}};
  module.instruments[0].volume_envelope.type = 1;
  SongBench bench(module);
  ASSERT_TRUE(bench.loaded);
  bench.finish_row();
  Voice* const old_voice = bench.channel().voice;
  const Voice before = *old_voice;
  for (int32_t tick = 0; tick < 3; ++tick) {
    bench.tick();
    EXPECT_EQ(bench.channel().voice, old_voice) << "tick " << tick;
    EXPECT_EQ(old_voice->volume, before.volume) << "tick " << tick;
    EXPECT_EQ(old_voice->panning, 0x20) << "tick " << tick;
    EXPECT_EQ(old_voice->step, before.step) << "tick " << tick;
  }
  // Tick 3 starts the note on another voice, leaving the old one to fade instead of cutting it
  // off.
  bench.tick();
  Voice& new_voice = *bench.channel().voice;
  EXPECT_NE(&new_voice, old_voice);
  EXPECT_EQ(new_voice.volume, 32);  // volume 16 of 64 at full everything else
  EXPECT_EQ(new_voice.panning, 128);
  EXPECT_EQ(bench.channel().period, C4_PERIOD - 12 * 64);
  EXPECT_EQ(old_voice->right_target, 0);
  EXPECT_EQ(old_voice->left_target, 0);
}

// With six ticks numbered 0 to 5, 0xD6 is the first delay past the row and 0xDF the largest. 0xD0
// names a tick that exists, yet the note must not start there either.
TEST(EffectSong, NoteDelayBeyondTheRowNeverStartsTheNote) {
  for (const uint8_t parameter : {0xD0, 0xD6, 0xDF}) {
    XmPattern pattern;
    pattern.at(0, 0) = {.note = C4, .instrument = 1};
    pattern.at(1, 0) = {
        .note = C5, .instrument = 1, .effect = EFFECT_EXTENDED, .parameter = parameter};
    SongBench bench(song_with(1, {pattern}));
    ASSERT_TRUE(bench.loaded);
    bench.finish_row();
    Voice* const voice = bench.channel().voice;
    bench.finish_row();
    EXPECT_EQ(bench.channel().voice, voice) << "E" << std::hex << int{parameter};
    EXPECT_EQ(bench.channel().period, C4_PERIOD) << "E" << std::hex << int{parameter};
  }
}

// E92 restarts the note on every second tick, at 2 and 4, and each restart swaps between voices 0
// and 32.
TEST(EffectSong, RetriggerHandsTheOldNoteToThePartnerVoice) {
  XmPattern pattern;
  pattern.at(0, 0) = {.note = C4, .instrument = 1, .effect = EFFECT_EXTENDED, .parameter = 0x92};
  SongBench bench(song_with(1, {pattern}));
  ASSERT_TRUE(bench.loaded);
  constexpr std::array<uint32_t, 6> voice_at_tick{0, 0, 32, 32, 0, 0};
  for (int32_t tick = 0; tick < 6; ++tick) {
    bench.tick();
    EXPECT_EQ(bench.channel().voice->index, voice_at_tick[tick]) << "tick " << tick;
  }
  // The note handed over at tick 4 fades out on voice 32 while voice 0 starts again.
  EXPECT_EQ(bench.voice(32).right_target, 0);
  EXPECT_NE(bench.voice(32).sample, nullptr);
  EXPECT_NE(bench.voice(0).right_target, 0);
  EXPECT_EQ(bench.voice(0).position, 0u);
}

TEST(EffectSong, PortamentoCancelsAVolumeColumnVibratoOfTheSameTick) {
  struct Case {
    uint8_t effect;
    uint8_t parameter;
    bool offset_left;
  };
  // A row without a slide keeps the vibrato's offset, while a slide up or down leaves it at 0.
  constexpr std::array<Case, 3> cases{{{0x0, 0x00, true}, {0x1, 0x01, false}, {0x2, 0x01, false}}};
  for (const Case& c : cases) {
    XmPattern pattern;
    pattern.at(0, 0) = {.note = C4, .instrument = 1, .volume = 0xA8};  // vibrato speed 8
    pattern.at(1, 0) = {.volume = 0xBF, .effect = c.effect, .parameter = c.parameter};
    SongBench bench(song_with(1, {pattern}));
    ASSERT_TRUE(bench.loaded);
    bench.finish_row();
    // Tick 1 steps the sine at phase 0, where the offset is 0 anyway. Phase 8 at depth 15 gives
    // 181 x 15 >> 5 = 84, so here a cancelled offset can be told from a kept one.
    bench.ticks(3);  // tick 2 of row 1: the vibrato is at phase 8
    EXPECT_EQ(bench.channel().period_offset != 0, c.offset_left) << "effect " << int{c.effect};
  }
}

// Speed 1 moves the period 4 units on each of the 5 ticks after tick 0, which is 20 per row: 4588
// after row 1 and 4528 after row 4, still short of the target 4352.
TEST(EffectSong, TonePortamentoSpeedComesOnlyFromThreeWithAParameter) {
  XmPattern pattern;
  pattern.at(0, 0) = {.note = C4, .instrument = 1};
  pattern.at(1, 0) = {.note = E4, .effect = 0x3, .parameter = 0x01};
  pattern.at(2, 0) = {.effect = 0x3, .parameter = 0x00};
  // Effect 5 goes on sliding at the stored speed and uses its parameter for the volume only: 15
  // down on five ticks would take 64 below 0. The 300 on the next row shows that 0x0F was not
  // stored as a speed.
  pattern.at(3, 0) = {.effect = 0x5, .parameter = 0x0F};
  pattern.at(4, 0) = {.effect = 0x3, .parameter = 0x00};
  SongBench bench(song_with(1, {pattern}));
  ASSERT_TRUE(bench.loaded);
  bench.finish_row();
  for (int32_t row = 1; row <= 4; ++row) {
    bench.finish_row();
    EXPECT_EQ(bench.channel().period, C4_PERIOD - row * 5 * 4) << "row " << row;
  }
  EXPECT_EQ(bench.channel().portamento_target, C4_PERIOD - 4 * 64);
  EXPECT_EQ(bench.channel().volume, 0) << "row 3 slid the volume down and it was clamped";
}

TEST(EffectSong, SampleOffsetRepeatsWaitsAndStopsAtTheLoopEnd) {
  // The sample loops over 0x100..0x300.
  XmPattern pattern;
  pattern.at(0, 0) = {.note = C4, .instrument = 1, .effect = 0x9, .parameter = 0x02};
  pattern.at(1, 0) = {.note = C4, .effect = 0x9, .parameter = 0x00};
  // The parameter counts blocks of 256 frames, so this asks for 0x300, the first frame past the
  // loop, where nothing is left to play.
  pattern.at(2, 0) = {.note = C4, .effect = 0x9, .parameter = 0x03};
  // Without a note the offset is only stored; the plain note on row 4 picks it up.
  pattern.at(3, 0) = {.effect = 0x9, .parameter = 0x01};
  pattern.at(4, 0) = {.note = C4};
  SongBench bench(song_with(1, {pattern}));
  ASSERT_TRUE(bench.loaded);
  bench.tick();
  EXPECT_EQ(bench.channel().voice->position, 0x200u);
  bench.finish_row();
  bench.tick();
  EXPECT_EQ(bench.channel().voice->position, 0x200u) << "900 repeats the offset";
  bench.finish_row();
  bench.tick();
  EXPECT_EQ(bench.channel().voice->sample, nullptr) << "the loop end stops the voice";
  bench.finish_row();
  bench.tick();
  EXPECT_EQ(bench.channel().voice->start_offset, 0x100u) << "waits for the next note";
  bench.finish_row();
  bench.tick();
  EXPECT_EQ(bench.channel().voice->position, 0x100u);
  EXPECT_NE(bench.channel().voice->sample, nullptr);
}

}  // namespace
