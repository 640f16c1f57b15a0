/*
 * Feeds single effect-column commands, as they act when a row begins, through an EffectBench and
 * compares the channel, voice and song fields they leave behind. A test writes remembered speeds,
 * positions and flags straight into the bench, calls bench.row with an effect and its parameter,
 * then reads the fields back. Where one bench takes several row calls, later ones depend on what
 * earlier ones stored, so their order is part of the test. Tests that walk a table build a fresh
 * bench per case, which keeps one case's memory out of the next.
 */
#include <gtest/gtest.h>

#include <array>

#include "effect_bench.h"

namespace {

// A zero parameter recalls the stored value: 3 with 0x00 keeps speed 7, 3 with 0x09 replaces it.
// Effect 5 reads its parameter as a volume slide, so 0x23 goes to volume_slide and the speed stays
// 7. In each case the note's period, 1500, becomes the target while the sounding period stays at
// 1800.
TEST(RowEffects, TonePortamentoTakesItsSpeedOnlyFromEffectThree) {
  struct Case {
    uint8_t effect;
    uint8_t parameter;
    uint8_t speed;
    uint8_t volume_slide;
  };
  constexpr std::array<Case, 4> cases{{
      {EFFECT_TONE_PORTAMENTO, 0x00, 7, 0x11},
      {EFFECT_TONE_PORTAMENTO, 0x09, 9, 0x11},
      {EFFECT_TONE_PORTAMENTO_VOLUME_SLIDE, 0x23, 7, 0x23},
      {EFFECT_TONE_PORTAMENTO_VOLUME_SLIDE, 0x00, 7, 0x11},
  }};
  for (const Case& c : cases) {
    EffectBench bench;
    Channel& channel = bench.channel();
    channel.portamento_speed = 7;
    channel.volume_slide = 0x11;
    channel.period = 1800;
    channel.note_period = 1500;
    // These are the flags of a row with a new note. The effect has to take UPDATE_FREQUENCY and
    // START_NOTE away again and leave the volume update alone.
    channel.flags = UPDATE_FREQUENCY | UPDATE_VOLUME | START_NOTE;
    bench.row(c.effect, c.parameter);
    EXPECT_EQ(channel.portamento_speed, c.speed);
    EXPECT_EQ(channel.volume_slide, c.volume_slide);
    EXPECT_EQ(channel.portamento_target, 1500);
    EXPECT_EQ(channel.period, 1800);
    EXPECT_EQ(channel.flags, UPDATE_VOLUME) << "the note neither restarts nor jumps";
  }
}

// The two nibbles are remembered separately: 0x0F has a zero high nibble, so speed 3 survives
// while the depth goes from 5 to 15. The position must still be 16 afterwards, since it advances
// on the later ticks. Effect 6 takes its parameter as a volume slide, so its low nibble 4 must not
// end up in the depth.
TEST(RowEffects, VibratoStoresNonZeroNibblesAndSetsOffsetWithoutMoving) {
  EffectBench bench;
  Channel& channel = bench.channel();
  channel.vibrato_speed = 3;
  channel.vibrato_depth = 5;
  channel.vibrato_position = 16;
  bench.row(EFFECT_VIBRATO, 0x0F);
  EXPECT_EQ(channel.vibrato_speed, 3);
  EXPECT_EQ(channel.vibrato_depth, 15);
  EXPECT_EQ(channel.period_offset, -120);
  EXPECT_EQ(channel.vibrato_position, 16);
  bench.row(EFFECT_VIBRATO_VOLUME_SLIDE, 0x04);
  EXPECT_EQ(channel.volume_slide, 0x04);
  EXPECT_EQ(channel.vibrato_depth, 15);
  EXPECT_EQ(channel.period_offset, -120);
}

struct OffsetCase {
  uint8_t parameter;
  uint32_t remembered;
  uint8_t flags_before;
  uint32_t start_offset;  // what the voice holds afterwards
  uint8_t flags_after;
};

// The parameter counts blocks of 0x100 frames, so 0x02 means frame 0x200, and 0x00 recalls
// sample_offset. An offset at or past the loop end stops the voice and cancels START_NOTE, with or
// without a note in the row. The sample is 0x500 frames long, so the remembered 0x400 is refused
// because of the loop end at 0x300, not the length.
TEST(RowEffects, SampleOffsetRepeatsAndStopsAtTheLoopEnd) {
  constexpr uint8_t NOTE = UPDATE_FREQUENCY | UPDATE_VOLUME | START_NOTE;
  constexpr uint8_t NO_NOTE = UPDATE_FREQUENCY | UPDATE_VOLUME;
  // The sample loops over frames 0x100..0x300: its loop end is 0x300.
  constexpr std::array<OffsetCase, 6> cases{{
      {0x01, 0x0000, NOTE, 0x0100, NOTE},
      {0x00, 0x0200, NOTE, 0x0200, NOTE},                  // 900 plays the remembered offset
      {0x02, 0x0000, NO_NOTE, 0x0200, NO_NOTE},            // waits in the voice for the next note
      {0x03, 0x0000, NOTE, 0x7777, NO_NOTE | STOP_VOICE},  // exactly the loop end
      {0x00, 0x0400, NOTE, 0x7777, NO_NOTE | STOP_VOICE},
      {0xFF, 0x0000, NO_NOTE, 0x7777, NO_NOTE | STOP_VOICE},
  }};
  for (const OffsetCase& c : cases) {
    EffectBench bench;
    bench.sample.length = 0x500;
    bench.sample.loop_start = 0x100;
    bench.sample.loop_length = 0x200;
    Channel& channel = bench.channel();
    channel.sample_offset = c.remembered;
    channel.flags = c.flags_before;
    // A marker value no case can produce; finding 0x7777 afterwards proves that a refused offset
    // was not written to the voice.
    channel.voice->start_offset = 0x7777;
    bench.row(EFFECT_SAMPLE_OFFSET, c.parameter);
    EXPECT_EQ(channel.voice->start_offset, c.start_offset) << "9" << std::hex << int{c.parameter};
    EXPECT_EQ(channel.flags, c.flags_after) << "9" << std::hex << int{c.parameter};
  }
}

struct JumpCase {
  int32_t order;
  uint8_t effect;
  uint8_t parameter;
  int32_t next_order;
  int32_t next_row;
};

// A jump goes to row 0 of the given order, and a target at or beyond the song length becomes order
// 0. A break moves to the next order and reads its parameter as decimal digits: 0x32 is 3 * 10 + 2
// = 32, and 0x1F is 1 * 10 + 15 = 25.
TEST(RowEffects, JumpsAndBreaksPickTheNextPosition) {
  // The song has 8 orders.
  constexpr std::array<JumpCase, 6> cases{{
      {2, EFFECT_POSITION_JUMP, 0x05, 5, 0},
      {2, EFFECT_POSITION_JUMP, 0x08, 0, 0},  // equal to the song length
      {2, EFFECT_POSITION_JUMP, 0xFF, 0, 0},
      {2, EFFECT_PATTERN_BREAK, 0x32, 3, 32},
      {7, EFFECT_PATTERN_BREAK, 0x32, 0, 32},  // the last order wraps to the first
      {0, EFFECT_PATTERN_BREAK, 0x1F, 1, 25},  // nibbles are digits at face value
  }};
  for (const JumpCase& c : cases) {
    EffectBench bench;
    bench.song.order = c.order;
    bench.row(c.effect, c.parameter);
    EXPECT_EQ(bench.song.next_order, c.next_order) << std::hex << int{c.effect} << int{c.parameter};
    EXPECT_EQ(bench.song.next_row, c.next_row) << std::hex << int{c.effect} << int{c.parameter};
  }
}

// The result depends on which effect runs first. A break after a jump keeps the order the jump
// chose, 5 instead of 2 + 1, and adds its row 10. A jump after a break replaces the order and also
// puts the row back to 0.
TEST(RowEffects, JumpAndBreakInOneRowCombine) {
  EffectBench jump_first;
  jump_first.song.order = 2;
  jump_first.row(EFFECT_POSITION_JUMP, 0x05, 0);
  jump_first.row(EFFECT_PATTERN_BREAK, 0x10, 1);
  EXPECT_EQ(jump_first.song.next_order, 5);
  EXPECT_EQ(jump_first.song.next_row, 10);

  EffectBench break_first;
  break_first.song.order = 2;
  break_first.row(EFFECT_PATTERN_BREAK, 0x10, 0);
  break_first.row(EFFECT_POSITION_JUMP, 0x05, 1);
  EXPECT_EQ(break_first.song.next_order, 5);
  EXPECT_EQ(break_first.song.next_row, 0);
}

// Parameters up to 0x1F set the speed and from 0x20 on the tempo, and neither touches the other's
// field. The tick length is 120000 frames divided by the tempo: 120000 / 32 = 3750 and 120000 /
// 125 = 960.
TEST(RowEffects, SpeedBelowThirtyTwoAndTempoFromIt) {
  struct Case {
    uint8_t parameter;
    int32_t speed;
    uint32_t frames_per_tick;
  };
  constexpr std::array<Case, 4> cases{{
      {0x00, 0, 1},
      {0x1F, 31, 1},
      {0x20, 6, 3750},
      {0x7D, 6, 960},
  }};
  for (const Case& c : cases) {
    EffectBench bench;
    // No tempo in the table gives 1 frame per tick, so a 1 left afterwards shows that a speed
    // change did not recompute it.
    bench.song.frames_per_tick = 1;
    bench.row(EFFECT_SPEED_TEMPO, c.parameter);
    EXPECT_EQ(bench.song.speed, c.speed) << "F" << std::hex << int{c.parameter};
    EXPECT_EQ(bench.song.frames_per_tick, c.frames_per_tick) << "F" << std::hex << int{c.parameter};
  }
}

TEST(RowEffects, GlobalVolumeStopsAtSixtyFour) {
  constexpr std::array<std::pair<uint8_t, int32_t>, 4> cases{
      {{0x00, 0}, {0x20, 32}, {0x41, 64}, {0xFF, 64}}};
  for (const auto& [parameter, volume] : cases) {
    EffectBench bench;
    bench.row(EFFECT_SET_GLOBAL_VOLUME, parameter);
    EXPECT_EQ(bench.song.global_volume, volume) << "G" << std::hex << int{parameter};
  }
}

// A zero parameter repeats the last fine slide, direction included, whichever of EA and EB carries
// it. After EB3 takes 30 to 27, EA0 slides down again to 24 although EA by itself slides up.
TEST(RowEffects, FineVolumeSlidesShareOneMemoryWithItsDirection) {
  struct Case {
    uint8_t first;
    uint8_t second;
    int32_t after_first;
    int32_t after_second;
  };
  constexpr std::array<Case, 4> cases{{
      {0xA3, 0xA0, 33, 36},
      {0xB3, 0xA0, 27, 24},
      {0xA3, 0xB0, 33, 36},
      {0xB3, 0xB0, 27, 24},
  }};
  for (const Case& c : cases) {
    EffectBench bench;
    Channel& channel = bench.channel();
    channel.volume = 30;
    bench.row(EFFECT_EXTENDED, c.first);
    EXPECT_EQ(channel.volume, c.after_first);
    bench.row(EFFECT_EXTENDED, c.second);
    EXPECT_EQ(channel.volume, c.after_second)
        << "E" << std::hex << int{c.first} << " then E" << int{c.second};
  }
}

// Rows 0..7 of one pattern with E60 on row 2 and E63 on row 5, stepped the way the clock
// takes next_row.
TEST(RowEffects, PatternLoopPlaysItsRowsFourTimes) {
  EffectBench bench;
  Channel& channel = bench.channel();
  int plays_of_row_3 = 0;
  // The row counter can move backwards here, so rows_run bounds the test if the loop never ends. A
  // correct run takes 20 rows: 0 and 1, four passes over 2 to 5, then 6 and 7.
  for (int32_t row = 0, rows_run = 0; row < 8 && rows_run < 100; ++rows_run) {
    bench.song.row = row;
    // -1 stands for no jump. It must be set again before each row, or the last jump back would be
    // taken once more.
    bench.song.next_row = -1;
    if (row == 2) bench.row(EFFECT_EXTENDED, 0x60);
    if (row == 5) bench.row(EFFECT_EXTENDED, 0x63);
    if (row == 3) ++plays_of_row_3;
    row = bench.song.next_row >= 0 ? bench.song.next_row : row + 1;
  }
  // E63 asks for three repeats, which with the first pass makes four. The count is back at 0 so
  // that a later loop can start afresh, while the loop row stays where E60 put it.
  EXPECT_EQ(plays_of_row_3, 4);
  EXPECT_EQ(channel.loop_count, 0);
  EXPECT_EQ(channel.loop_row, 2);
}

// The delay is fixed when EE2 runs: 2 rows of the bench's speed 6 are 12 ticks. Changing the speed
// to 3 afterwards does not shrink it to 6.
TEST(RowEffects, PatternDelayCountsInTicksOfTheCurrentSpeed) {
  EffectBench bench;
  bench.row(EFFECT_EXTENDED, 0xE2);
  EXPECT_EQ(bench.song.pattern_delay, 12);
  bench.row(EFFECT_SPEED_TEMPO, 0x03);
  EXPECT_EQ(bench.song.pattern_delay, 12);
}

struct EnvelopeCase {
  uint8_t position;
  int32_t point;
  int32_t value;
  int32_t tick;
  uint8_t done;
};

// volume_envelope_point is the index of the point that ends the current segment, hence 1 even at
// position 0. Position 5 gives 64 - 5 * 3.2 = 48. Position 13 gives 32 * 65536 + 3 * 218453 =
// 2752511, just short of 42 * 65536, so dropping the fraction leaves 41.
TEST(RowEffects, EnvelopePositionInterpolatesOrHoldsTheLastPoint) {
  // Points (0, 64), (10, 32), (13, 42): slopes -209715 and 218453 per tick in 16.16.
  constexpr std::array<EnvelopeCase, 5> cases{{
      {0, 1, 64, 0, 0},
      {5, 1, 48, 5, 0},
      {10, 1, 32, 10, 0},
      {13, 2, 41, 13, 0},  // on the last point by interpolation, which truncates
      {14, 2, 42, 99, 1},  // beyond it: held, done, tick untouched
  }};
  for (const EnvelopeCase& c : cases) {
    EffectBench bench;
    bench.instrument.volume_type = ENVELOPE_ON;
    bench.instrument.volume_point_count = 3;
    bench.instrument.volume_envelope[0] = {0, 64};
    bench.instrument.volume_envelope[1] = {10, 32};
    bench.instrument.volume_envelope[2] = {13, 42};
    Channel& channel = bench.channel();
    // 99 shows whether the tick was written, and done starts as the opposite of the expected value
    // so that the effect has to set it either way.
    channel.volume_envelope_tick = 99;
    channel.volume_envelope_done = 1 - c.done;
    bench.row(EFFECT_SET_ENVELOPE_POSITION, c.position);
    EXPECT_EQ(channel.volume_envelope_point, c.point) << "L" << int{c.position};
    EXPECT_EQ(channel.volume_envelope_value, c.value) << "L" << int{c.position};
    EXPECT_EQ(channel.volume_envelope_tick, c.tick) << "L" << int{c.position};
    EXPECT_EQ(channel.volume_envelope_done, c.done) << "L" << int{c.position};
  }
}

// The points are filled in but volume_type is not switched on, so the effect must leave the value
// of 7 and the tick as they were.
TEST(RowEffects, EnvelopePositionNeedsTheEnvelopeOn) {
  EffectBench bench;
  bench.instrument.volume_point_count = 2;
  bench.instrument.volume_envelope[1] = {10, 32};
  Channel& channel = bench.channel();
  channel.volume_envelope_value = 7;
  bench.row(EFFECT_SET_ENVELOPE_POSITION, 5);
  EXPECT_EQ(channel.volume_envelope_value, 7);
  EXPECT_EQ(channel.volume_envelope_tick, 0);
}

struct FineSlideCase {
  uint8_t effect;
  uint8_t parameter;
  int32_t period_change;
};

// A fine step changes the period by four times its parameter, an extra fine one by the parameter
// itself: E15 gives -20, X15 gives -5. Zero recalls the memory of that effect and direction, so
// E10 moves by 3 * 4 = 12 and X10 by 7. X with any other high nibble, as in 0x35, changes nothing.
TEST(RowEffects, FineAndExtraFinePortamentoWithTheirMemories) {
  // Remembered before each case: E1 3, E2 3, X1 7, X2 7.
  constexpr std::array<FineSlideCase, 8> cases{{
      {EFFECT_EXTRA_FINE_PORTAMENTO, 0x15, -5},
      {EFFECT_EXTENDED, 0x15, -20},
      {EFFECT_EXTENDED, 0x10, -12},
      {EFFECT_EXTRA_FINE_PORTAMENTO, 0x10, -7},
      {EFFECT_EXTRA_FINE_PORTAMENTO, 0x25, 5},
      {EFFECT_EXTENDED, 0x25, 20},
      {EFFECT_EXTRA_FINE_PORTAMENTO, 0x20, 7},
      {EFFECT_EXTRA_FINE_PORTAMENTO, 0x35, 0},
  }};
  for (const FineSlideCase& c : cases) {
    EffectBench bench;
    Channel& channel = bench.channel();
    channel.fine_up_speed = 3;
    channel.fine_down_speed = 3;
    channel.extra_fine_up_speed = 7;
    channel.extra_fine_down_speed = 7;
    channel.period = 4000;
    bench.row(c.effect, c.parameter);
    EXPECT_EQ(channel.period, 4000 + c.period_change)
        << std::hex << int{c.effect} << " " << int{c.parameter};
  }
}

// A delayed note must not be heard at the start of the row. The effect puts back the period,
// volume and panning from before the row's note was read, and clears the flags so that nothing
// reaches the voice yet.
TEST(RowEffects, NoteDelayRestoresTheChannelAsTheRowFoundIt) {
  EffectBench bench;
  bench.row_start_period = 1712;
  bench.row_start_volume = 20;
  bench.row_start_panning = 40;
  Channel& channel = bench.channel();
  channel.period = 1000;
  channel.volume = 64;
  channel.panning = 128;
  channel.flags = UPDATE_FREQUENCY | UPDATE_VOLUME | UPDATE_PANNING | START_NOTE;
  bench.row(EFFECT_EXTENDED, 0xD3);
  EXPECT_EQ(channel.period, 1712);
  EXPECT_EQ(channel.volume, 20);
  EXPECT_EQ(channel.panning, 40);
  EXPECT_EQ(channel.flags, 0);
}

// One bench runs through the whole list, so each check also sees what earlier effects left.
// Tremolo keeps its nibbles apart, 0x50 then 0x03 making speed 5 and depth 3. E4 fills the low
// nibble of waveforms and E7 the high one, giving 0x56. Panning 0x00 is a real position and not a
// recall, and a volume of 0xFF is stored without clamping.
TEST(RowEffects, StoredParametersAndZeroMemories) {
  EffectBench bench;
  Channel& channel = bench.channel();
  bench.row(EFFECT_MULTI_RETRIGGER, 0x80);  // both nibbles, the zero one too
  EXPECT_EQ(channel.retrigger_volume, 8);
  EXPECT_EQ(channel.retrigger_interval, 0);
  bench.row(EFFECT_MULTI_RETRIGGER, 0x00);
  EXPECT_EQ(channel.retrigger_volume, 8);
  bench.row(EFFECT_TREMOLO, 0x50);
  bench.row(EFFECT_TREMOLO, 0x03);
  EXPECT_EQ(channel.tremolo_speed, 5);
  EXPECT_EQ(channel.tremolo_depth, 3);
  bench.row(EFFECT_EXTENDED, 0x46);
  bench.row(EFFECT_EXTENDED, 0x75);
  EXPECT_EQ(channel.waveforms, 0x56);
  bench.row(EFFECT_SET_PANNING, 0x00);
  EXPECT_EQ(channel.panning, 0);
  EXPECT_TRUE(channel.flags & UPDATE_PANNING);
  bench.row(EFFECT_EXTENDED, 0x8F);
  EXPECT_EQ(channel.panning, 0xF0);
  bench.row(EFFECT_EXTENDED, 0x5B);
  EXPECT_EQ(bench.finetune, 11);
  bench.row(EFFECT_SET_VOLUME, 0xFF);
  EXPECT_EQ(channel.volume, 0xFF);
}

// With x = y = 0 the cycle is one open tick, count 0, and one closed tick, count 1. The first call
// therefore mutes by the full volume, -50, and wraps the count to 0. The second stores 3 and 1,
// finds count 0 within the open part and steps it to 1.
TEST(RowEffects, TremorStoresANonZeroParameterAndStepsAtTickZero) {
  EffectBench bench;
  Channel& channel = bench.channel();
  channel.volume = 50;
  channel.tremor_count = 1;
  bench.row(EFFECT_TREMOR, 0x00);  // x = y = 0 kept: count 1 is past the open tick
  EXPECT_EQ(channel.volume_offset, -50);
  channel.volume_offset = 0;
  bench.row(EFFECT_TREMOR, 0x31);
  EXPECT_EQ(channel.tremor_on, 3);
  EXPECT_EQ(channel.tremor_off, 1);
  EXPECT_EQ(channel.volume_offset, 0);
  EXPECT_EQ(channel.tremor_count, 1);
}

}  // namespace
