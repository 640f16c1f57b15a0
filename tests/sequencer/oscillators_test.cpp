/*
 * Checks the per-tick effect steps by calling them directly on a bare Channel, mostly from tables
 * of inputs with worked-out results. Vibrato, tremolo, tremor and arpeggio write an offset to the
 * period or volume, while tone portamento moves the period itself, and they raise the flag for the
 * value affected. Vibrato takes two calls per tick, a step that writes the offset and then an
 * advance that moves the phase, whereas tremolo does both in one call.
 */
#include "sequencer/oscillators.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr uint8_t SINE = 0, RAMP = 1, SQUARE = 2, SQUARE_TOO = 3;

struct VibratoCase {
  uint8_t waveform;
  // The phase runs from -32 to 31, and negative values are the second half of the cycle.
  int8_t phase;
  uint8_t depth;
  int32_t offset;
};

// Values worked out by hand from the waveforms: sine 256|sin(p pi/32)|, ramp 8p or 255 + 8p,
// square 255; offset (depth x value) >> 5 in multiples of 4, negative in the first half.
constexpr std::array<VibratoCase, 13> VIBRATO_CASES{{
    {SINE, 0, 15, 0},
    {SINE, 1, 15, -8},  // 25 x 15 >> 5 = 11, held to a multiple of 4
    {SINE, 8, 8, -44},
    {SINE, 16, 15, -120},  // the peak: 256 gives the largest offset
    {SINE, -16, 15, 120},
    {RAMP, 1, 15, 0},
    {RAMP, 2, 15, -4},
    {RAMP, 31, 15, -116},
    {RAMP, -1, 15, 112},
    {RAMP, -32, 15, 116},  // 255 at the start of the second half
    {SQUARE, 0, 15, -116},
    {SQUARE_TOO, -5, 15, 116},
    {SQUARE, 7, 0, 0},
}};

class VibratoOffset : public testing::TestWithParam<VibratoCase> {};

// The offset starts at 1000 to show that the step overwrites it instead of adding, and the speed
// of 9 would show in the phase if the step advanced it. For a ramp at phase 31 and depth 15, 248 x
// 15 >> 5 = 116, which the first half turns into -116.
TEST_P(VibratoOffset, ReplacesPeriodOffsetAndLeavesPhase) {
  const VibratoCase& c = GetParam();
  Channel channel{};
  channel.waveforms = c.waveform;
  channel.vibrato_position = c.phase;
  channel.vibrato_depth = c.depth;
  channel.vibrato_speed = 9;
  channel.period_offset = 1000;
  vibrato_step(channel);
  EXPECT_EQ(channel.period_offset, c.offset);
  EXPECT_EQ(channel.vibrato_position, c.phase);
  EXPECT_EQ(channel.flags, UPDATE_FREQUENCY);
}

INSTANTIATE_TEST_SUITE_P(Waveforms, VibratoOffset, testing::ValuesIn(VIBRATO_CASES));

struct PhaseCase {
  int8_t phase;
  uint8_t speed;
  int8_t next;
};

// The sum wraps by 64: 30 + 15 = 45 becomes -19, while 16 + 15 = 31 is the highest phase and
// stays.
TEST(VibratoAdvance, WrapsAboveThirtyOne) {
  constexpr std::array<PhaseCase, 5> cases{{
      {31, 1, -32},
      {30, 15, -19},
      {-32, 15, -17},
      {16, 15, 31},
      {5, 0, 5},
  }};
  for (const PhaseCase& c : cases) {
    Channel channel{};
    channel.vibrato_position = c.phase;
    channel.vibrato_speed = c.speed;
    vibrato_advance(channel);
    EXPECT_EQ(channel.vibrato_position, c.next) << int{c.phase} << " + " << int{c.speed};
  }
}

TEST(Vibrato, DepthZeroStillAdvancesThePhase) {
  Channel channel{};
  channel.vibrato_speed = 5;
  for (int tick = 0; tick < 3; ++tick) {
    vibrato_step(channel);
    vibrato_advance(channel);
    EXPECT_EQ(channel.period_offset, 0);
  }
  EXPECT_EQ(channel.vibrato_position, 15);
}

// Phases 0 to 31 fill the first 32 ticks and -32 to -1 the next 32, so 96 ticks cover a cycle and
// a half and both flips.
TEST(Vibrato, SquareAtSpeedOneFlipsEveryThirtyTwoTicks) {
  Channel channel{};
  channel.waveforms = SQUARE;
  channel.vibrato_speed = 1;
  channel.vibrato_depth = 15;
  std::vector<int32_t> offsets;
  for (int tick = 0; tick < 96; ++tick) {
    vibrato_step(channel);
    vibrato_advance(channel);
    offsets.push_back(channel.period_offset);
  }
  for (int tick = 0; tick < 96; ++tick) {
    EXPECT_EQ(offsets[tick], (tick / 32) % 2 == 0 ? -116 : 116) << "tick " << tick;
  }
}

// Unlike vibrato, the first half of the cycle adds. At the sine's peak 256 x 15 >> 6 = 60; from
// volume 32 only 32 of that fits below 64, and from volume 10 the falling half can take only 10.
struct TremoloCase {
  // Tremolo's waveform sits in the high nibble, vibrato's in the low one.
  uint8_t waveforms;
  int8_t phase;
  uint8_t depth;
  int32_t volume;
  int32_t offset;
};

// (depth x value) >> 6, held so that volume + offset stays within 0..64.
constexpr std::array<TremoloCase, 10> TREMOLO_CASES{{
    {0x00, 16, 15, 0, 60},
    {0x00, 16, 15, 32, 32},
    {0x00, 16, 15, 64, 0},  // full volume, rising half: nothing to add
    {0x00, -16, 15, 64, -60},
    {0x00, -16, 15, 10, -10},
    {0x00, -16, 15, 0, 0},  // silence, falling half: nothing to take
    {0x10, -32, 15, 64, -59},
    {0x20, 3, 15, 0, 59},
    {0x30, 16, 15, 0, 60},  // tremolo waveform 3 is a sine again
    {0x02, 16, 15, 0, 60},  // the vibrato nibble does not choose the tremolo waveform
}};

class TremoloOffset : public testing::TestWithParam<TremoloCase> {};

TEST_P(TremoloOffset, KeepsVolumeWithinLimitsAndAdvances) {
  const TremoloCase& c = GetParam();
  Channel channel{};
  channel.waveforms = c.waveforms;
  channel.tremolo_position = c.phase;
  channel.tremolo_depth = c.depth;
  channel.tremolo_speed = 4;
  channel.volume = c.volume;
  tremolo_step(channel);
  EXPECT_EQ(channel.volume_offset, c.offset);
  EXPECT_EQ(channel.volume, c.volume);
  EXPECT_EQ(channel.flags, UPDATE_VOLUME);
  const int32_t next = c.phase + 4 > 31 ? c.phase + 4 - 64 : c.phase + 4;
  EXPECT_EQ(channel.tremolo_position, next);
}

INSTANTIATE_TEST_SUITE_P(Waveforms, TremoloOffset, testing::ValuesIn(TREMOLO_CASES));

struct TremorCase {
  uint8_t on;
  uint8_t off;
  std::array<bool, 10> open;
};

// T21 is open for 3 ticks and closed for 2, a cycle of 5 that the ten ticks cover twice. A closed
// tick writes minus the volume, which brings the sum to 0.
TEST(Tremor, OpensForOnPlusOneAndClosesForOffPlusOneTicks) {
  constexpr std::array<TremorCase, 3> cases{{
      {0, 0, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
      {2, 1, {1, 1, 1, 0, 0, 1, 1, 1, 0, 0}},
      {0, 3, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
  }};
  for (const TremorCase& c : cases) {
    Channel channel{};
    channel.tremor_on = c.on;
    channel.tremor_off = c.off;
    channel.volume = 40;
    for (size_t tick = 0; tick < c.open.size(); ++tick) {
      channel.volume_offset = 0;
      channel.flags = 0;
      tremor_step(channel);
      EXPECT_EQ(channel.volume_offset, c.open[tick] ? 0 : -40)
          << "T" << int{c.on} << int{c.off} << " tick " << tick;
      EXPECT_EQ(channel.flags, UPDATE_VOLUME);
    }
  }
}

struct PortamentoCase {
  int32_t period;
  int32_t target;
  uint8_t speed;
  int32_t after;
};

// A step is 4 x speed, cut short at the target: from 1000 towards 900 at speed 10 it gives 960,
// but towards 990 it stops at 990. The flag is raised even when the period does not move.
TEST(TonePortamento, SlidesTowardsTargetWithoutOvershoot) {
  constexpr std::array<PortamentoCase, 7> cases{{
      {1000, 900, 10, 960},
      {1000, 990, 10, 990},
      {900, 1000, 10, 940},
      {990, 1000, 10, 1000},
      {1000, 1000, 10, 1000},
      {1000, 900, 0, 1000},
      {-100, 2000, 255, 920},
  }};
  for (const PortamentoCase& c : cases) {
    Channel channel{};
    channel.period = c.period;
    channel.portamento_target = c.target;
    channel.portamento_speed = c.speed;
    tone_portamento_step(channel);
    EXPECT_EQ(channel.period, c.after) << c.period << " -> " << c.target;
    EXPECT_EQ(channel.flags, UPDATE_FREQUENCY);
  }
}

// The tick's remainder by 3 chooses the step: 1 takes the first interval, 2 the second and 0 none.
// Three semitones are 192 units, positive because a linear offset raises the pitch.
TEST(Arpeggio, LinearStepsInSemitonesAndRestsOnEveryThirdTick) {
  Module module{};
  module.flags = LINEAR_FREQUENCIES;
  Song song = song_of(module);
  Sample sample{};
  constexpr std::array<int32_t, 7> expected{0, 64 * 3, 64 * 7, 0, 64 * 3, 64 * 7, 0};
  for (int32_t tick = 1; tick < 7; ++tick) {
    Channel channel{};
    song.tick = tick;
    arpeggio_step(song, channel, sample.finetune, 3, 7);
    EXPECT_EQ(channel.period_offset, expected[tick]) << "tick " << tick;
    EXPECT_EQ(channel.flags, UPDATE_FREQUENCY);
  }
}

// Offsets are negative here because a higher note has a smaller Amiga period: an octave above 1712
// is 856, a difference of -856.
struct AmigaArpeggioCase {
  int8_t finetune;
  uint8_t semitones;
  int32_t offset;
};

// Differences of finetuned Amiga periods from C-4 (1712 at finetune 0, 1664 at 64, 1814 at
// -128), computed apart from the program from 13.375 x 2^((132 - note) / 12).
constexpr std::array<AmigaArpeggioCase, 8> AMIGA_CASES{{
    {0, 3, -272},
    {0, 4, -353},
    {0, 12, -856},
    {64, 4, -343},
    {64, 7, -554},
    {64, 12, -832},
    {-128, 4, -374},
    {-128, 12, -907},
}};

class AmigaArpeggio : public testing::TestWithParam<AmigaArpeggioCase> {};

TEST_P(AmigaArpeggio, FollowsTheFinetunedPeriods) {
  const AmigaArpeggioCase& c = GetParam();
  const Module module{};
  Song song = song_of(module);
  Sample sample{};
  sample.finetune = c.finetune;
  Channel channel{};
  channel.note = 48;
  song.tick = 1;  // the x step
  arpeggio_step(song, channel, sample.finetune, c.semitones, 0);
  EXPECT_EQ(channel.period_offset, c.offset);
  channel.period_offset = 0;
  // Tick 5 leaves remainder 2, so the second interval counts. The first is now 0 and the offset
  // was cleared, so taking the wrong one would give 0.
  song.tick = 5;  // the y step
  arpeggio_step(song, channel, sample.finetune, 0, c.semitones);
  EXPECT_EQ(channel.period_offset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Finetunes, AmigaArpeggio, testing::ValuesIn(AMIGA_CASES));

}  // namespace
