/*
 * Feeds three synthetic sounds through encode_adpcm, write_xm and the loader, then compares the
 * decoded frames with the input one by one. The comparison is in 8-bit steps, with a tolerance set
 * for each sound.
 */
#include "tools/adpcm_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "module/xm_writer.h"
#include "tests/module/load_helpers.h"
#include "tests/support/module_builders.h"

namespace {

constexpr uint32_t FRAMES = 2000;
constexpr int FRAME_PER_BYTE = 256;

struct Sound {
  const char* what;
  std::vector<int16_t> frames;
  int max_error;  // in 8-bit steps
};

std::vector<int16_t> wave(double cycles_per_frame, double amplitude, bool triangle) {
  std::vector<int16_t> out(FRAMES);
  for (uint32_t i = 0; i < FRAMES; ++i) {
    double phase = cycles_per_frame * i + (triangle ? 0.25 : 0.0);  // both start at 0
    // The distance from phase to the nearest whole number runs from 0 to 0.5, so the triangle runs
    // from -1 to 1; at phase 0.25 it is 4 * 0.25 - 1 = 0.
    double value = triangle ? 4.0 * std::abs(phase - std::floor(phase + 0.5)) - 1.0
                            : std::sin(2.0 * std::numbers::pi * phase);
    out[i] = static_cast<int16_t>(std::lrint(value * amplitude * INT16_MAX));
  }
  return out;
}

// Encoded, written as a packed sample and decoded by the loader: the frames come back as the
// sound's high bytes, near enough, and a full-scale sound never wraps around.
TEST(AdpcmEncoder, LoaderDecodesWhatItEncoded) {
  const std::array<Sound, 3> sounds = {{
      {"silence", std::vector<int16_t>(FRAMES), 0},
      {"sine, half scale", wave(1.0 / 40, 0.5, false), 3},
      {"triangle, full scale", wave(1.0 / 300, 1.0, true), 1},
  }};
  for (const Sound& sound : sounds) {
    AdpcmEncoding encoding = encode_adpcm(sound.frames);
    ASSERT_EQ(encoding.nibbles.size(), sound.frames.size()) << sound.what;
    XmSample sample;
    sample.adpcm = true;
    sample.adpcm_table = encoding.table;
    sample.adpcm_nibbles = encoding.nibbles;
    LoadedModule loaded(write_xm(module_with(instrument_of({sample}))));
    ASSERT_NE(loaded.status, 0u) << sound.what << ": " << loaded.error.text;
    const Sample& decoded = *loaded.song.instruments[0].samples[0];
    ASSERT_EQ(decoded.length, FRAMES) << sound.what;

    int worst = 0;
    for (uint32_t i = 0; i < FRAMES; ++i) {
      int target = sound.frames[i] >> 8;
      // Dividing by 256 brings the decoded frame to the scale of the target. At the positive peak
      // the target is 32767 >> 8 = 127; a wrap to -128 would give an error of 255, far above the
      // limit of 1.
      worst = std::max(worst, std::abs(decoded.data[i] / FRAME_PER_BYTE - target));
    }
    EXPECT_LE(worst, sound.max_error) << sound.what;
  }
}

}  // namespace
