// The pitch heard: one note rendered through the whole engine, its frequency measured from the
// rising zero crossings of the output.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/loaded_player.h"
#include "tests/support/module_builders.h"

namespace {

constexpr uint32_t WAVE_FRAMES = 32;  // one cycle of the sample's sine
constexpr uint32_t SAMPLE_FRAMES = 8 * WAVE_FRAMES;
constexpr uint32_t RENDER_BLOCKS = 60;    // about 1.3 s
constexpr uint32_t SETTLE_FRAMES = 2000;  // past the note's ramp-in

// A sine sample, looped over all its frames, sounding from the first of 64 rows.
XmModule one_note(uint16_t flags, uint8_t note, int8_t finetune, int8_t relative_note) {
  std::vector<int16_t> sine(SAMPLE_FRAMES);
  for (uint32_t i = 0; i < SAMPLE_FRAMES; ++i) {
    sine[i] = static_cast<int16_t>(
        std::lrint(20000 * std::sin(2 * std::numbers::pi * (i + 0.5) / WAVE_FRAMES)));
  }
  XmSample sample = sample_of(sine);
  sample.is_16bit = true;
  sample.loop_type = 1;
  sample.loop_length = SAMPLE_FRAMES;
  sample.finetune = finetune;
  sample.relative_note = relative_note;
  XmModule module = sounding_song(64, 6, instrument_of({sample}), {.note = note, .instrument = 1});
  module.flags = flags;
  return module;
}

// Cycles per second of the left output, from the first to the last rising zero crossing,
// each placed between its two frames.
double measured_frequency(const std::vector<int16_t>& left) {
  double first = -1;
  double last = -1;
  int cycles = -1;
  for (size_t i = SETTLE_FRAMES; i + 1 < left.size(); ++i) {
    if (left[i] < 0 && left[i + 1] >= 0) {
      const double at = i + double(-left[i]) / (left[i + 1] - left[i]);
      if (first < 0) first = at;
      last = at;
      ++cycles;
    }
  }
  return cycles > 0 ? cycles * 48000.0 / (last - first) : 0;
}

struct HeardCase {
  const char* name;
  uint16_t flags;
  uint8_t note;  // 1-based pattern note, 49 = C-4
  int8_t finetune;
  int8_t relative_note;
  double sample_rate;  // Hz at which the sample should play
};

constexpr uint16_t LINEAR = 1;
constexpr uint16_t AMIGA = 0;

const std::array<HeardCase, 7> HEARD_CASES{{
    {"LinearC4", LINEAR, 49, 0, 0, 8363},
    {"AmigaC4", AMIGA, 49, 0, 0, 8362},
    {"LinearC5", LINEAR, 61, 0, 0, 16726},
    {"AmigaC5", AMIGA, 61, 0, 0, 16725},  // period 856
    {"LinearRelativeOctave", LINEAR, 49, 0, 12, 16726},
    {"LinearFinetuneQuarterTone", LINEAR, 49, 64, 0, 8608},
    {"AmigaFinetuneDown", AMIGA, 49, -128, 0, 7892},  // period 1814
}};

class HeardPitch : public testing::TestWithParam<HeardCase> {};

TEST_P(HeardPitch, MatchesTheNotesFrequency) {
  const HeardCase& c = GetParam();
  LoadedPlayer loaded(one_note(c.flags, c.note, c.finetune, c.relative_note));
  ASSERT_TRUE(loaded.loaded);
  std::vector<int16_t> left;
  for (uint32_t b = 0; b < RENDER_BLOCKS; ++b) {
    const uint32_t k = loaded.player->next_block;
    render_block(*loaded.player);
    const int16_t* block = loaded.ring_block(k);
    for (uint32_t i = 0; i < BLOCK_FRAMES; ++i) left.push_back(block[2 * i]);
  }
  // The step is the sample rate / 48000 rounded down to 2^-32: far below this tolerance,
  // while neighbouring frequencies (8363 and 8362 Hz) lie 0.03 Hz apart in the output.
  EXPECT_NEAR(measured_frequency(left), c.sample_rate / WAVE_FRAMES, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Notes, HeardPitch, testing::ValuesIn(HEARD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
