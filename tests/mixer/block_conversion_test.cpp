#include "mixer/block_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "mixer/ring_layout.h"

namespace {

struct ConversionCase {
  float left, right;
  int32_t divisor;
  int16_t expected_left, expected_right;
};

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();

constexpr std::array CONVERSION_CASES = {
    ConversionCase{40000.0f, -40000.0f, 16, 32767, -32768},
    ConversionCase{2.5f, 3.5f, 16, 2, 4},
    ConversionCase{-2.5f, -3.5f, 16, -2, -4},
    ConversionCase{0.5f, 1.5f, 16, 0, 2},
    ConversionCase{32767.0f, -32768.0f, 79, 6636, -6636},
    ConversionCase{32767.5f, -32768.5f, 16, 32767, -32768},
    ConversionCase{101.0f, -101.0f, 32, 50, -50},  // scaling truncates toward zero
    ConversionCase{1e30f, -INFINITE, 16, 32767, -32768},
    ConversionCase{NOT_A_NUMBER, 7.0f, 16, 0, 7},
    ConversionCase{1000.0f, -1000.0f, 0, 1000, -1000},  // below unity counts as unity
};

// A block that is the same frame throughout: every sample must convert alike, and the mean
// absolute value is the sample's own.
TEST(BlockConversion, RoundsClampsAndScalesEverySample) {
  std::vector<MixFrame> mix(BLOCK_FRAMES);
  std::vector<int16_t> out(2 * BLOCK_FRAMES);
  for (const ConversionCase& c : CONVERSION_CASES) {
    std::fill(mix.begin(), mix.end(), MixFrame{c.left, c.right});
    const uint32_t levels = convert_block(mix.data(), out.data(), c.divisor);
    for (uint32_t k = 0; k < BLOCK_FRAMES; ++k) {
      ASSERT_EQ(out[2 * k], c.expected_left) << c.left << " / " << c.divisor;
      ASSERT_EQ(out[2 * k + 1], c.expected_right) << c.right << " / " << c.divisor;
    }
    const uint32_t expected_levels = static_cast<uint32_t>(std::abs(c.expected_left)) << 16 |
                                     static_cast<uint32_t>(std::abs(c.expected_right));
    EXPECT_EQ(levels, expected_levels) << c.left << ", " << c.right;
  }
}

TEST(BlockConversion, LevelsAreTheMeanAbsoluteOutputRoundedDown) {
  std::vector<MixFrame> mix(BLOCK_FRAMES, MixFrame{32767.0f, 0.0f});
  std::vector<int16_t> out(2 * BLOCK_FRAMES);
  EXPECT_EQ(convert_block(mix.data(), out.data(), 16), 0x7FFF0000u);

  // Left alternates 1 and -2 (mean 1.5), right is -32768 throughout (mean 32768).
  for (uint32_t k = 0; k < BLOCK_FRAMES; ++k) {
    mix[k] = MixFrame{k % 2 == 0 ? 1.0f : -2.0f, -32768.0f};
  }
  EXPECT_EQ(convert_block(mix.data(), out.data(), 16), 0x00018000u);

  // A single loud frame of a quiet block does not reach a mean of 1.
  std::fill(mix.begin(), mix.end(), MixFrame{0.0f, 0.0f});
  mix[500] = MixFrame{1023.0f, 1024.0f};
  EXPECT_EQ(convert_block(mix.data(), out.data(), 16), 0x00000001u);
}

// The rule for one sample, plainly: NaN is silence, clamp, round half to even, then scale.
int16_t reference_sample(float value, int32_t divisor) {
  int32_t sample = 0;
  if (value != value) {
    sample = 0;
  } else if (value >= 32767.0f) {
    sample = 32767;
  } else if (value <= -32768.0f) {
    sample = -32768;
  } else {
    sample = static_cast<int32_t>(std::nearbyint(value));
  }
  return static_cast<int16_t>(sample * 16 / (divisor < 16 ? 16 : divisor));
}

// Random blocks with every kind of value (ties, the edges, huge, infinite, NaN) side by side,
// at unity and below it: each sample and the levels as the rule gives them.
TEST(BlockConversion, RandomBlocksConvertSampleBySampleAsTheRuleSays) {
  std::mt19937 rng(48000);
  const float specials[] = {NOT_A_NUMBER, INFINITE,  -INFINITE, 32767.0f, 32767.5f, -32768.0f,
                            -32768.5f,    -32769.0f, 0.5f,      -0.5f,    1.5f,     -0.0f,
                            1e30f,        -1e30f,    2.5f,      -65535.5f};
  std::vector<MixFrame> mix(BLOCK_FRAMES);
  std::vector<int16_t> out(2 * BLOCK_FRAMES);
  for (const int32_t divisor : {16, 0, 17, 64, 1000}) {
    for (int round = 0; round < 50; ++round) {
      const auto random_value = [&]() {
        switch (rng() % 4) {
          case 0:
            return specials[rng() % std::size(specials)];
          case 1:
            return static_cast<float>(static_cast<int32_t>(rng() % 131072) - 65536) * 0.5f;
          default:
            return (static_cast<float>(rng()) / 4294967296.0f - 0.5f) * 80000.0f;
        }
      };
      uint32_t left_sum = 0, right_sum = 0;
      std::vector<int16_t> expected(2 * BLOCK_FRAMES);
      for (uint32_t k = 0; k < BLOCK_FRAMES; ++k) {
        mix[k] = MixFrame{random_value(), random_value()};
        expected[2 * k] = reference_sample(mix[k].left, divisor);
        expected[2 * k + 1] = reference_sample(mix[k].right, divisor);
        left_sum += static_cast<uint32_t>(std::abs(expected[2 * k]));
        right_sum += static_cast<uint32_t>(std::abs(expected[2 * k + 1]));
      }
      const uint32_t levels = convert_block(mix.data(), out.data(), divisor);
      ASSERT_EQ(out, expected) << "divisor " << divisor << ", round " << round;
      ASSERT_EQ(levels, (left_sum >> 10) << 16 | (right_sum >> 10)) << "divisor " << divisor;
    }
  }
}

}  // namespace
