// Listening through the numbers: one note rendered through render_block, its pitch measured
// from the zero crossings of the output.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "tests/player/loaded_player.h"

namespace {

constexpr uint32_t CYCLE_FRAMES = 64;  // one sine cycle per sample loop
constexpr uint32_t BLOCKS = 48;        // about a second of output

XmModule one_sine_note(uint8_t note, bool linear, int8_t relative_note) {
  XmModule module = module_of_patterns({64}, {0}, 6);
  module.flags = linear ? 1 : 0;
  XmSample sample;
  sample.is_16bit = true;
  sample.frames.resize(CYCLE_FRAMES);
  for (uint32_t i = 0; i < CYCLE_FRAMES; ++i)
    sample.frames[i] =
        static_cast<int16_t>(std::lrint(20000 * std::sin(2 * std::numbers::pi * i / CYCLE_FRAMES)));
  sample.loop_type = 1;
  sample.loop_length = CYCLE_FRAMES;
  sample.relative_note = relative_note;
  XmInstrument instrument;
  instrument.samples.push_back(sample);
  module.instruments.push_back(instrument);
  module.patterns[0].at(0, 0) = {note, 1, 0, 0, 0};
  return module;
}

// Frequency from the upward zero crossings of the left channel, each placed between its two
// frames by linear interpolation; the first block is skipped while the volume ramps up.
double measured_hz(const std::vector<int16_t>& left) {
  double first = -1, last = -1;
  uint32_t crossings = 0;
  for (size_t i = BLOCK_FRAMES; i + 1 < left.size(); ++i) {
    if (left[i] < 0 && left[i + 1] >= 0) {
      const double at = i + double(-left[i]) / (left[i + 1] - left[i]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * 48000.0 / (last - first);
}

struct PitchCase {
  const char* what;
  uint8_t note;
  bool linear;
  int8_t relative_note;
  double sample_rate;  // playback rate of the sample
};

TEST(RenderedPitch, OneNoteSoundsAtItsFrequency) {
  constexpr std::array<PitchCase, 5> cases{{
      {"linear C-4", 49, true, 0, 8363},
      {"linear C-5", 61, true, 0, 2 * 8363},
      {"linear C-3", 37, true, 0, 8363 / 2.0},
      {"linear C-4, relative note +12", 49, true, 12, 2 * 8363},
      {"Amiga C-4", 49, false, 0, 8362},
  }};
  for (const PitchCase& c : cases) {
    LoadedPlayer loaded(one_sine_note(c.note, c.linear, c.relative_note));
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    std::vector<int16_t> left;
    for (uint32_t b = 0; b < BLOCKS; ++b) {
      const uint32_t k = loaded.player->next_block;
      loaded.render(1);
      for (uint32_t f = 0; f < BLOCK_FRAMES; ++f) left.push_back(loaded.ring_block(k)[2 * f]);
    }
    const double expected = c.sample_rate / CYCLE_FRAMES;
    EXPECT_NEAR(measured_hz(left), expected, expected * 0.001) << c.what;
  }
}

}  // namespace
