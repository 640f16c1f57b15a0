#include "sequencer/pitch.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "sequencer/voice_update.h"

namespace {

// Modules outlive the songs that read them.
Song song_with(uint16_t flags) {
  static Module amiga{};
  static Module linear = [] {
    Module module{};
    module.flags = LINEAR_FREQUENCIES;
    return module;
  }();
  return song_of((flags & LINEAR_FREQUENCIES) != 0 ? linear : amiga);
}

// The step a frequency must give, from its definition: frequency x 2^32 / 48000, rounded down.
uint64_t step_of(uint64_t frequency) {
  return (frequency << 32) / 48000;
}

struct FinetuneCase {
  int8_t finetune;
  int32_t period;
};

// C-4 between its neighbours B-3 (1814) and C#4 (1616).
constexpr std::array<FinetuneCase, 5> FINETUNE_CASES{{
    {0, 1712},
    {64, 1664},
    {127, 1616},
    {-1, 1712},
    {-128, 1814},
}};

class AmigaFinetune : public testing::TestWithParam<FinetuneCase> {};

TEST_P(AmigaFinetune, InterpolatesTowardsTheNeighbourNote) {
  Sample sample{};
  sample.finetune = GetParam().finetune;
  EXPECT_EQ(amiga_period(48, sample.finetune), GetParam().period);
  EXPECT_EQ(period_of_note(song_with(0), 48, sample.finetune), GetParam().period);
}

INSTANTIATE_TEST_SUITE_P(Note48, AmigaFinetune, testing::ValuesIn(FINETUNE_CASES));

struct AmigaNoteCase {
  int32_t note;
  int32_t period;
};

// 13.375 x 2^((132 - note) / 12), rounded; -1 and 96 are the ends that row processing and the
// finetune neighbours reach.
constexpr std::array<AmigaNoteCase, 6> AMIGA_NOTE_CASES{{
    {-1, 29021},
    {0, 27392},
    {36, 3424},
    {60, 856},
    {95, 113},
    {96, 107},
}};

class AmigaNote : public testing::TestWithParam<AmigaNoteCase> {};

TEST_P(AmigaNote, OctavesHalveThePeriod) {
  EXPECT_EQ(amiga_period(GetParam().note, 0), GetParam().period);
}

INSTANTIATE_TEST_SUITE_P(Notes, AmigaNote, testing::ValuesIn(AMIGA_NOTE_CASES));

// Notes far outside the table, as wild relative notes and arpeggios produce, stay finite.
TEST(AmigaPeriod, ExtremeNotesStayInRange) {
  Sample sample{};
  sample.finetune = -128;
  EXPECT_EQ(amiga_period(INT32_MAX, sample.finetune), 0);
  EXPECT_EQ(amiga_period(INT32_MIN, sample.finetune), 1 << 30);
  EXPECT_EQ(amiga_period(254, 0), 0);
}

struct LinearNoteCase {
  int32_t note;
  int8_t finetune;
  int32_t period;
};

constexpr std::array<LinearNoteCase, 6> LINEAR_NOTE_CASES{{
    {48, 0, 4608},
    {48, -1, 4608},  // half a period truncates towards zero
    {48, -3, 4609},
    {48, 127, 4545},
    {0, -128, 7744},
    {-1, 0, 7744},
}};

class LinearPeriod : public testing::TestWithParam<LinearNoteCase> {};

TEST_P(LinearPeriod, SixtyFourUnitsPerSemitone) {
  Sample sample{};
  sample.finetune = GetParam().finetune;
  EXPECT_EQ(period_of_note(song_with(LINEAR_FREQUENCIES), GetParam().note, sample.finetune),
            GetParam().period);
}

INSTANTIATE_TEST_SUITE_P(Notes, LinearPeriod, testing::ValuesIn(LINEAR_NOTE_CASES));

struct FrequencyCase {
  uint16_t flags;
  int32_t period;
  int32_t offset;
  int32_t frequency;
};

constexpr std::array<FrequencyCase, 16> FREQUENCY_CASES{{
    {LINEAR_FREQUENCIES, 4608, 0, 8363},        // C-4
    {0, 1712, 0, 8362},                         // C-4
    {LINEAR_FREQUENCIES, 4608 + 768, 0, 4182},  // 4181.5001: the single 1/768 shows
    {LINEAR_FREQUENCIES, 4608, 768, 16726},     // a positive offset raises the pitch
    {0, 1712, 1712, 4181},                      // and lowers it in Amiga mode
    {0, 856, 0, 16725},
    // The floor.
    {0, 200000, 0, 100},
    {0, -5, 0, 100},
    {0, INT32_MIN, INT32_MAX, 100},  // a sum of -1
    {0, INT32_MAX, INT32_MAX, 100},
    {LINEAR_FREQUENCIES, 4608 + 768 * 7, 0, 100},  // 65.3 Hz
    {LINEAR_FREQUENCIES, INT32_MAX, INT32_MIN, 100},
    // The ceiling, just below a step of 256.
    {0, 1, 0, 256 * 48000 - 1},
    {0, 5, -5, 256 * 48000 - 1},
    {LINEAR_FREQUENCIES, INT32_MIN, 0, 256 * 48000 - 1},
    {LINEAR_FREQUENCIES, -768 * 4, INT32_MAX, 256 * 48000 - 1},
}};

class PeriodFrequency : public testing::TestWithParam<FrequencyCase> {};

TEST_P(PeriodFrequency, ComesOutInHertzWithinTheLimits) {
  const FrequencyCase& c = GetParam();
  EXPECT_EQ(period_frequency(song_with(c.flags), c.period, c.offset), c.frequency);
}

INSTANTIATE_TEST_SUITE_P(Modes, PeriodFrequency, testing::ValuesIn(FREQUENCY_CASES));

TEST(FrequencyStep, IsThirtyTwoThirtyTwoRoundedDown) {
  EXPECT_EQ(frequency_step(48000), uint64_t{1} << 32);
  EXPECT_EQ(frequency_step(24000), uint64_t{1} << 31);
  EXPECT_EQ(frequency_step(8363), 748308572u);  // 8363 / 48000 x 2^32 = 748308572.6
  EXPECT_LT(frequency_step(MAX_FREQUENCY), uint64_t{256} << 32);
}

// The reference pitches, through the step the voice update writes.
struct ReferenceCase {
  uint16_t flags;
  uint64_t frequency;
};

class ReferencePitch : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferencePitch, NoteFortyEightThroughTheVoiceStep) {
  const Song song = song_with(GetParam().flags);
  const Sample sample{};
  const Instrument instrument{};
  Voice voice{};
  Channel channel{};
  channel.voice = &voice;
  channel.period = period_of_note(song, 48, sample.finetune);
  update_voice(song, channel, sample, instrument);
  EXPECT_EQ(voice.step, step_of(GetParam().frequency));
  EXPECT_EQ(voice.step >> 32, 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReferencePitch,
                         testing::Values(ReferenceCase{LINEAR_FREQUENCIES, 8363},
                                         ReferenceCase{0, 8362}));

}  // namespace
