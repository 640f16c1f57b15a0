/*
 * Runs effect-column commands as they act on the ticks after the first, through bench.tick with an
 * effect, a parameter and a tick number. Most of these effects take their amount from memories
 * that the row start would have filled, so the tests write those fields directly and often pass a
 * zero parameter. Slides may leave a volume or panning outside its normal range, and several
 * tables pin exactly that. Flags show what the voice has to pick up afterwards. The volume
 * column's panning slides are called directly through volume_column_tick.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "effect_bench.h"
#include "sequencer/volume_column.h"

namespace {

// A step is four times the stored speed: 1000 - 4 * 16 = 936 and 60000 + 4 * 255 = 61020. Going
// up, 100 - 128 would be negative and stops at 56. The slide also clears period_offset, so an
// offset from earlier in the tick does not add to the new period.
TEST(TickEffects, PortamentoUpStopsAtFiftySixAndDownHasNoLimit) {
  struct Case {
    uint8_t effect;
    int32_t period;
    uint8_t speed;
    int32_t after;
  };
  constexpr std::array<Case, 5> cases{{
      {EFFECT_PORTAMENTO_UP, 1000, 0x10, 936},
      {EFFECT_PORTAMENTO_UP, 100, 0x20, 56},
      {EFFECT_PORTAMENTO_UP, 40, 0x01, 56},  // already below the floor: lifted to it
      {EFFECT_PORTAMENTO_DOWN, 1000, 0x10, 1064},
      {EFFECT_PORTAMENTO_DOWN, 60000, 0xFF, 61020},
  }};
  // Steps and floor are the same in both frequency modes, so one table serves for both.
  for (const bool linear : {false, true}) {
    for (const Case& c : cases) {
      EffectBench bench;
      bench.module.flags = linear ? LINEAR_FREQUENCIES : 0;
      Channel& channel = bench.channel();
      channel.period = c.period;
      channel.portamento_up_speed = c.speed;
      channel.portamento_down_speed = c.speed;
      channel.period_offset = -40;  // left by a volume-column vibrato earlier in the tick
      bench.tick(c.effect, 0x00, 1);
      EXPECT_EQ(channel.period, c.after) << int{c.effect} << " from " << c.period;
      EXPECT_EQ(channel.period_offset, 0);
      EXPECT_EQ(channel.flags, UPDATE_FREQUENCY);
    }
  }
}

// Three million steps of 1020 add up to 3.06 billion, more than an int32_t can hold, so the period
// has to stop growing on the way. The exact limit is left open: it has only to lie above one
// billion.
TEST(TickEffects, PortamentoDownForHoursDoesNotOverflow) {
  EffectBench bench;
  Channel& channel = bench.channel();
  channel.period = 1712;
  channel.portamento_down_speed = 0xFF;
  for (int tick = 0; tick < 3'000'000; ++tick) bench.tick(EFFECT_PORTAMENTO_DOWN, 0x00, 1);
  const int32_t deepest = channel.period;
  EXPECT_GT(deepest, 1'000'000'000) << "the period must not wrap round";
  channel.portamento_up_speed = 0xFF;
  bench.tick(EFFECT_PORTAMENTO_UP, 0x00, 1);
  // One step back up must be exact from wherever the period stopped, so the limit may not hold on
  // to it or swallow part of the slide.
  EXPECT_EQ(channel.period, deepest - 4 * 0xFF);
}

// The high nibble slides up and wins when both are set: 0x33 takes 20 to 23. Results such as 79
// and -13 are kept as they are, because clamping is left to the voice update. The three effects
// share the volume_slide memory.
TEST(TickEffects, VolumeSlideUpWinsAndIsNotClamped) {
  struct Case {
    uint8_t memory;
    int32_t volume;
    int32_t after;
  };
  constexpr std::array<Case, 5> cases{
      {{0x30, 20, 23}, {0x03, 20, 17}, {0x33, 20, 23}, {0xF0, 64, 79}, {0x0F, 2, -13}}};
  for (const uint8_t effect :
       {EFFECT_VOLUME_SLIDE, EFFECT_TONE_PORTAMENTO_VOLUME_SLIDE, EFFECT_VIBRATO_VOLUME_SLIDE}) {
    for (const Case& c : cases) {
      EffectBench bench;
      Channel& channel = bench.channel();
      channel.volume_slide = c.memory;
      channel.volume = c.volume;
      bench.tick(effect, 0x99, 2);  // the row's own parameter is not what slides
      EXPECT_EQ(channel.volume, c.after) << int{effect} << " memory " << std::hex << int{c.memory};
      EXPECT_TRUE(channel.flags & UPDATE_VOLUME);
    }
  }
}

// Panning is kept within 0 to 255 and the global volume within 0 to 64, so the same memory can end
// differently: 0xF0 takes panning from 250 to 255, while the global volume is already at 64 and
// stays there.
TEST(TickEffects, PanningAndGlobalVolumeSlidesStopAtTheirLimits) {
  struct Case {
    uint8_t memory;
    int32_t before;
    int32_t panning;
    int32_t global_volume;
  };
  constexpr std::array<Case, 5> cases{{
      {0x40, 60, 64, 64},
      {0x04, 60, 56, 56},
      {0xF0, 250, 255, 64},
      {0x0F, 10, 0, 0},
      {0x0F, 64, 49, 49},
  }};
  for (const Case& c : cases) {
    EffectBench bench;
    Channel& channel = bench.channel();
    channel.panning = c.before;
    channel.panning_slide = c.memory;
    bench.tick(EFFECT_PANNING_SLIDE, 0x00, 1);
    EXPECT_EQ(channel.panning, c.panning) << std::hex << int{c.memory};
    EXPECT_EQ(channel.flags, UPDATE_PANNING);
    // One starting value serves both slides, and 250 is not a valid global volume, so it is cut to
    // 64 first.
    bench.song.global_volume = std::min(c.before, 64);
    bench.song.global_volume_slide = c.memory;
    // The panning slide has just set UPDATE_PANNING, which would hide whether the global slide
    // sets a flag.
    channel.flags = 0;
    bench.tick(EFFECT_GLOBAL_VOLUME_SLIDE, 0x00, 1);
    EXPECT_EQ(bench.song.global_volume, c.global_volume) << std::hex << int{c.memory};
    EXPECT_EQ(channel.flags, 0) << "no channel flag for the global volume";
  }
}

// The volume column's panning slides are never clamped, so a row of them repeated for long
// enough (at a header tempo of thousands of BPM, within the hour) walks the panning to the
// edge of 32 bits; there it stops instead of wrapping to the other side.
TEST(TickEffects, PanningSlidesHoldAtTheEdgeOf32Bits) {
  struct Case {
    uint8_t volume;  // volume-column byte, or 0 for effect P with `memory`
    uint8_t memory;
    int32_t before;
    int32_t after;
  };
  // A step of 15 from INT32_MIN + 3 would pass the edge and holds there. Effect P then also
  // applies its own limit, but just the one in the direction of travel: sliding left brings a
  // negative result to 0, yet from INT32_MAX it gives INT32_MAX - 15 and not 255.
  constexpr std::array<Case, 8> cases{{
      {0xDF, 0, INT32_MIN + 3, INT32_MIN},
      {0xEF, 0, INT32_MAX - 3, INT32_MAX},
      {0xD5, 0, 2, -3},  // the slide itself clamps nothing
      {0xE5, 0, 253, 258},
      {0, 0x0F, INT32_MIN + 3, 0},
      {0, 0xF0, INT32_MAX - 3, 255},
      {0, 0x0F, INT32_MAX, INT32_MAX - 15},  // a slide away from the edge is exact
      {0, 0xF0, INT32_MIN, INT32_MIN + 15},
  }};
  for (const Case& c : cases) {
    EffectBench bench;
    Channel& channel = bench.channel();
    channel.panning = c.before;
    // An empty volume column is 0, so 0 can mark the cases that go through the effect column
    // instead.
    if (c.volume != 0) {
      volume_column_tick(channel, c.volume);
    } else {
      channel.panning_slide = c.memory;
      bench.tick(EFFECT_PANNING_SLIDE, 0x00, 1);
    }
    EXPECT_EQ(channel.panning, c.after)
        << std::hex << int{c.volume} << "/" << int{c.memory} << " from " << std::dec << c.before;
    EXPECT_EQ(channel.flags, UPDATE_PANNING);
  }
}

// The slide memory and the volume both belong to the song, so each channel's H applies the same 3
// again: 5 ticks * 2 channels * 3 = 30, leaving 34.
TEST(TickEffects, TwoChannelsWithHSlideTheGlobalVolumeTwicePerTick) {
  EffectBench bench;
  bench.song.global_volume_slide = 0x03;
  for (int32_t tick = 1; tick < 6; ++tick) {
    bench.tick(EFFECT_GLOBAL_VOLUME_SLIDE, 0x00, tick, 0);
    bench.tick(EFFECT_GLOBAL_VOLUME_SLIDE, 0x00, tick, 1);
  }
  EXPECT_EQ(bench.song.global_volume, 64 - 5 * 2 * 3);
}

struct RetriggerCase {
  uint8_t code;
  uint8_t interval;
  int32_t tick;
  int32_t volume;
  int32_t after;
  uint8_t flags;
};

// A retrigger falls on ticks divisible by the interval. Codes 1 to 5 subtract 1, 2, 4, 8 and 16,
// and 9 to D add the same amounts. Code 6 takes two thirds, 64 * 2 / 3 = 42; 7 halves, E gives 31
// * 3 / 2 = 46 and F doubles. Code 8 changes nothing but still sets UPDATE_VOLUME, unlike code 0.
// Negative inputs matter because unclamped slides can produce them, and there division and shift
// round differently.
TEST(TickEffects, MultiRetriggerVolumeCodes) {
  constexpr std::array<RetriggerCase, 20> cases{{
      {0x0, 2, 2, 40, 40, START_NOTE},
      {0x1, 2, 2, 40, 39, START_NOTE | UPDATE_VOLUME},
      {0x2, 2, 4, 40, 38, START_NOTE | UPDATE_VOLUME},
      {0x3, 2, 2, 40, 36, START_NOTE | UPDATE_VOLUME},
      {0x4, 2, 2, 40, 32, START_NOTE | UPDATE_VOLUME},
      {0x5, 2, 2, 10, -6, START_NOTE | UPDATE_VOLUME},  // left for the voice update to clamp
      {0x6, 2, 2, 64, 42, START_NOTE | UPDATE_VOLUME},
      {0x6, 1, 1, -5, -3, START_NOTE | UPDATE_VOLUME},  // towards zero
      {0x7, 2, 2, 41, 20, START_NOTE | UPDATE_VOLUME},
      {0x7, 2, 2, -5, -3, START_NOTE | UPDATE_VOLUME},  // arithmetic shift: down
      {0x8, 2, 2, 40, 40, START_NOTE | UPDATE_VOLUME},
      {0x9, 2, 2, 40, 41, START_NOTE | UPDATE_VOLUME},
      {0xA, 2, 2, 40, 42, START_NOTE | UPDATE_VOLUME},
      {0xB, 2, 2, 40, 44, START_NOTE | UPDATE_VOLUME},
      {0xC, 2, 2, 40, 48, START_NOTE | UPDATE_VOLUME},
      {0xD, 2, 2, 60, 76, START_NOTE | UPDATE_VOLUME},
      {0xE, 2, 2, 31, 46, START_NOTE | UPDATE_VOLUME},
      {0xF, 2, 2, 40, 80, START_NOTE | UPDATE_VOLUME},
      {0x1, 2, 3, 40, 40, 0},  // not on the interval
      {0x1, 0, 4, 40, 40, 0},  // interval 0 never retriggers
  }};
  for (const RetriggerCase& c : cases) {
    EffectBench bench;
    Channel& channel = bench.channel();
    channel.retrigger_volume = c.code;
    channel.retrigger_interval = c.interval;
    channel.volume = c.volume;
    bench.tick(EFFECT_MULTI_RETRIGGER, 0x00, c.tick);
    EXPECT_EQ(channel.volume, c.after) << "code " << int{c.code} << " volume " << c.volume;
    EXPECT_EQ(channel.flags, c.flags) << "code " << int{c.code} << " tick " << c.tick;
  }
}

struct ExtendedCase {
  uint8_t parameter;
  int32_t tick;
  int32_t volume;
  uint8_t flags;
};

// E9 restarts the note on multiples of its parameter, so E93 acts on ticks 3 and 9, and E90 never
// does. EC cuts on the one tick equal to its parameter, by setting the volume to 0 without
// stopping the voice. EC9 can work at speed 6 because ticks keep counting through a pattern delay
// and do not begin again at 0.
TEST(TickEffects, RetriggerAndNoteCutCountTheRunningTick) {
  constexpr uint8_t RESTART = START_NOTE | UPDATE_VOLUME | UPDATE_FREQUENCY;
  // Ticks beyond the speed of 6 occur inside a pattern delay.
  constexpr std::array<ExtendedCase, 9> cases{{
      {0x93, 3, 40, RESTART},
      {0x93, 9, 40, RESTART},
      {0x93, 4, 40, 0},
      {0x90, 6, 40, 0},
      {0x91, 1, 40, RESTART},
      {0xC2, 2, 0, UPDATE_VOLUME},
      {0xC2, 3, 40, 0},
      {0xC9, 9, 0, UPDATE_VOLUME},
      {0xC0, 1, 40, 0},
  }};
  for (const ExtendedCase& c : cases) {
    EffectBench bench;
    // Six more ticks on top of the row's own six, so ticks 6 to 11 exist and tick 9 is reached.
    bench.song.pattern_delay = 6;
    Channel& channel = bench.channel();
    channel.volume = 40;
    bench.tick(EFFECT_EXTENDED, c.parameter, c.tick);
    EXPECT_EQ(channel.volume, c.volume)
        << "E" << std::hex << int{c.parameter} << " tick " << c.tick;
    EXPECT_EQ(channel.flags, c.flags) << "E" << std::hex << int{c.parameter} << " tick " << c.tick;
  }
}

// The first step is 4 * 16 = 64, from 2000 to 1936. The second would reach 1872, past the target,
// and stops at 1900. Effect 5 moves the period just as effect 3 does.
TEST(TickEffects, TonePortamentoAndVibratoRunFromTheirMemories) {
  EffectBench bench;
  Channel& channel = bench.channel();
  channel.period = 2000;
  channel.portamento_target = 1900;
  channel.portamento_speed = 0x10;
  bench.tick(EFFECT_TONE_PORTAMENTO, 0x00, 1);
  EXPECT_EQ(channel.period, 1936);
  bench.tick(EFFECT_TONE_PORTAMENTO_VOLUME_SLIDE, 0x00, 2);
  EXPECT_EQ(channel.period, 1900);

  channel.vibrato_speed = 8;
  channel.vibrato_depth = 15;
  channel.vibrato_position = 16;
  bench.tick(EFFECT_VIBRATO, 0x00, 1);
  // The offset comes from position 16, before the position moves on by the speed of 8.
  EXPECT_EQ(channel.period_offset, -120);
  EXPECT_EQ(channel.vibrato_position, 24);
  bench.tick(EFFECT_VIBRATO_VOLUME_SLIDE, 0x00, 2);
  // 24 + 8 = 32 wraps to -32: the position runs from -32 to 31, a cycle of 64 steps.
  EXPECT_EQ(channel.vibrato_position, -32);
}

// Effect 0 with parameter 0 is what an empty cell holds, so it must not set any flag. With 0x47,
// tick 2 uses the low nibble, 7 semitones. Linear mode makes a semitone 64 units whatever the
// note, so the expected offset needs no period table.
TEST(TickEffects, ArpeggioZeroIsNoEffect) {
  EffectBench bench;
  bench.module.flags = LINEAR_FREQUENCIES;
  Channel& channel = bench.channel();
  bench.tick(0, 0x00, 1);
  EXPECT_EQ(channel.flags, 0);
  bench.tick(0, 0x47, 2);
  EXPECT_EQ(channel.period_offset, 7 * 64);
  EXPECT_EQ(channel.flags, UPDATE_FREQUENCY);
}

}  // namespace
