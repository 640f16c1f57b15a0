// Every mixer path (scalar, SSE2, AVX2, AVX-512) against the plain single-frame loop, and the reads
// of fast voices across tiny loops (run under the sanitizer build to see that they stay inside the
// block).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "mixer/mix_frames.h"
#include "mixer/mix_voice.h"
#include "tests/mixer/test_sample.h"

namespace {

constexpr uint64_t ONE_FRAME = uint64_t{1} << 32;
constexpr uint64_t STEP_LIMIT = uint64_t{256} << 32;  // steps stay below 256 frames

class RandomVoices {
 public:
  explicit RandomVoices(uint64_t seed) : rng_(seed) {}

  uint32_t below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
  bool one_in(uint32_t n) { return below(n) == 0; }

  // A sound of random frames with a random loop layout; loop start 0 comes up often.
  // A negative `loop_type` picks one of 0..3.
  std::unique_ptr<TestSample> sample(uint32_t max_length, int16_t amplitude, int loop_type = -1) {
    static constexpr uint32_t LENGTHS[] = {1, 2, 3, 5, 17, 100, 5000};
    uint32_t length = LENGTHS[below(std::size(LENGTHS))];
    if (length > max_length) length = 1 + below(max_length);
    std::vector<int16_t> frames(length);
    for (int16_t& frame : frames) {
      frame = static_cast<int16_t>(static_cast<int32_t>(below(2u * amplitude + 1)) - amplitude);
    }
    if (loop_type < 0) loop_type = static_cast<int>(below(4));
    const uint32_t loop_start = one_in(2) ? 0 : below(length);
    const uint32_t loop_length = 1 + below(length - loop_start);
    return std::make_unique<TestSample>(frames, static_cast<uint8_t>(loop_type), loop_start,
                                        loop_length);
  }

  // Steps from below the 8.24 resolution (the fallback divisor) up to just under 256 frames.
  uint64_t step() {
    switch (below(5)) {
      case 0:
        return below(256);
      case 1:
        return rng_() % ONE_FRAME;
      case 2:
        return ONE_FRAME + rng_() % (3 * ONE_FRAME);
      case 3:
        return uint64_t{1 + below(8)} << 32;
      default:
        return STEP_LIMIT - 1 - rng_() % (STEP_LIMIT / 2);
    }
  }

  Voice voice(const Sample& sample, uint64_t step) {
    Voice voice{};
    voice.sample = &sample;
    voice.step = step;
    const uint32_t loop_end = sample.loop_start + sample.loop_length;
    if (sample.loop_type == LOOP_PINGPONG && one_in(2)) {
      voice.direction = 1;
      voice.position = sample.loop_start + below(sample.loop_length + 1);
    } else {
      voice.position = one_in(8) ? loop_end : below(sample.length + 1);
    }
    voice.position_fraction = one_in(4) ? 0 : static_cast<uint32_t>(rng_());
    // Silent voices (both targets 0) are most of what real songs mix.
    const bool silent = one_in(3);
    voice.left_target = silent ? 0 : static_cast<int32_t>(below(256));
    voice.right_target = silent ? 0 : static_cast<int32_t>(below(256));
    voice.left_level = one_in(2) ? voice.left_target : static_cast<int32_t>(below(256));
    voice.right_level = one_in(2) ? voice.right_target : static_cast<int32_t>(below(256));
    voice.ramp_left_target = one_in(2) ? voice.left_target : static_cast<int32_t>(below(256));
    voice.ramp_right_target = voice.right_target;
    if (voice.left_level != voice.left_target || voice.right_level != voice.right_target) {
      voice.ramp_remaining = static_cast<int32_t>(below(RAMP_FRAMES + 1));
    }
    // Also left over from a ramp that a note start cut short, on a voice that is not ramping.
    if (voice.ramp_remaining != 0 || one_in(4)) {
      voice.ramp_left_increment = one_in(3) ? 0.0f : static_cast<float>(below(1000)) * 1e-5f;
      voice.ramp_right_increment = one_in(3) ? 0.0f : -static_cast<float>(below(1000)) * 1e-5f;
    }
    // Now and then an increment so fine that the factors' sums round, frame after frame: the
    // wide ramps must see that they cannot take a shortcut there.
    if (voice.ramp_remaining != 0 && one_in(8)) {
      voice.ramp_left_increment = static_cast<float>(1 + below(1000)) * 3e-13f;
    }
    return voice;
  }

  uint32_t chunk_frames() { return one_in(4) ? 1 + below(4) : 1 + below(1024); }

 private:
  std::mt19937_64 rng_;
};

struct PathCase {
  const char* name;
  MixPath path;
};

void PrintTo(const PathCase& path_case, std::ostream* out) {
  *out << path_case.name;
}

class MixerPath : public testing::TestWithParam<PathCase> {};

TEST_P(MixerPath, MatchesTheSingleFrameLoopBitForBit) {
  const MixPath path = GetParam().path;
  if (!mix_path_available(path)) {
    GTEST_SKIP() << GetParam().name << " is not built in or this processor lacks it";
  }
  RandomVoices random(20261222);
  std::vector<MixFrame> fast(1024);
  std::vector<MixFrame> plain(1024);
  for (int round = 0; round < 3000; ++round) {
    const std::unique_ptr<TestSample> sound = random.sample(5000, 32767);
    Voice fast_voice = random.voice(sound->sample, random.step());
    Voice plain_voice = fast_voice;
    for (int chunk = 0; chunk < 4; ++chunk) {
      const uint32_t frames = random.chunk_frames();
      // Start from the same non-zero mix so the sums are compared, not only the products; never
      // -0, which the player's cleared mix cannot hold and a skipped silent voice would keep.
      for (uint32_t k = 0; k < frames; ++k) {
        fast[k] = plain[k] = MixFrame{static_cast<float>(k) * 0.37f, -0.5f - static_cast<float>(k)};
      }
      mix_voice_on(path, fast_voice, fast.data(), frames);
      mix_voice_reference(plain_voice, plain.data(), frames);
      ASSERT_EQ(std::memcmp(fast.data(), plain.data(), frames * sizeof(MixFrame)), 0)
          << "round " << round << ", chunk " << chunk;
      ASSERT_TRUE(same_voice(fast_voice, plain_voice)) << "round " << round << ", chunk " << chunk;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPath, MixerPath,
    testing::Values(PathCase{"scalar", MIX_PATH_SCALAR}, PathCase{"SSE2", MIX_PATH_SSE2},
                    PathCase{"AVX2", MIX_PATH_AVX2}, PathCase{"AVX512", MIX_PATH_AVX512}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// The names VANTORELL_MIXER takes: each available path by its name, anything else (a wrong
// case, an unknown or an unavailable path) the fastest with one line saying so.
TEST(MixerFastPath, ThePathNamedIsChosenAndAnyOtherNameFallsBackToTheFastest) {
  struct Case {
    const char* wanted;
    MixPath path;
  };
  const Case cases[] = {{"scalar", MIX_PATH_SCALAR},
                        {"sse2", MIX_PATH_SSE2},
                        {"avx2", MIX_PATH_AVX2},
                        {"avx512", MIX_PATH_AVX512}};
  std::string complaint;
  for (const Case& c : cases) {
    const MixPath got = mix_path_named(c.wanted, complaint);
    if (mix_path_available(c.path)) {
      EXPECT_EQ(got, c.path) << c.wanted;
      EXPECT_EQ(complaint, "") << c.wanted;
    } else {
      EXPECT_EQ(got, fastest_mix_path()) << c.wanted;
      EXPECT_EQ(complaint, std::string("VANTORELL_MIXER=") + c.wanted +
                               ": not available here, mixing on " +
                               mix_path_name(fastest_mix_path()));
    }
  }
  for (const char* unknown : {"AVX2", "neon", "avx2 "}) {
    EXPECT_EQ(mix_path_named(unknown, complaint), fastest_mix_path()) << unknown;
    EXPECT_EQ(complaint, std::string("VANTORELL_MIXER=") + unknown +
                             ": unknown mixer path, mixing on " +
                             mix_path_name(fastest_mix_path()));
  }
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_EQ(mix_path_named(unset, complaint), fastest_mix_path());
    EXPECT_EQ(complaint, "");
  }
}

TEST(MixerFastPath, TheScalarPathIsAlwaysThere) {
  EXPECT_TRUE(mix_path_available(MIX_PATH_SCALAR));
  EXPECT_TRUE(mix_path_available(fastest_mix_path()));
}

// The wide ramps compute frame k's factor as factor + k * increment; that is the frame-by-frame
// sum only where every sum is exact, which ramp_sums_exact must tell apart.
TEST(MixerFastPath, RampFactorsAreTakenWideOnlyWhereTheirSumsAreExact) {
  const double LEVEL_UNIT = 1.0 / 255.0;
  struct Case {
    const char* what;
    double factor;
    double increment;
    bool exact;
  };
  const Case cases[] = {
      {"full scale down to silence", static_cast<float>(255 * LEVEL_UNIT),
       -static_cast<float>(255 * LEVEL_UNIT / RAMP_FRAMES), true},
      {"one level up", static_cast<float>(17 * LEVEL_UNIT),
       static_cast<float>(LEVEL_UNIT / RAMP_FRAMES), true},
      {"silence, held", 0.0, 0.0, true},
      {"an increment below the grid", 0.5, static_cast<float>(3e-13), false},
      {"a factor below the grid", 0x1p-45, 0.0, false},
      {"sums past the bound", 4000.0, 1.0, false},
      {"not a number", std::nan(""), 0.0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ramp_sums_exact(c.factor, 0.0, c.increment, 0.0, RAMP_FRAMES), c.exact) << c.what;
    EXPECT_EQ(ramp_sums_exact(0.0, c.factor, 0.0, c.increment, RAMP_FRAMES), c.exact) << c.what;
    if (!c.exact) continue;
    double summed = c.factor;
    for (uint32_t k = 1; k <= static_cast<uint32_t>(RAMP_FRAMES); ++k) {
      summed += c.increment;
      ASSERT_EQ(summed, c.factor + k * c.increment) << c.what << ", frame " << k;
    }
  }
  // Where they are not exact the shortcut would give other factors.
  double summed = 0.5;
  bool differs = false;
  for (uint32_t k = 1; k <= static_cast<uint32_t>(RAMP_FRAMES); ++k) {
    summed += static_cast<float>(3e-13);
    differs = differs || summed != 0.5 + k * static_cast<double>(static_cast<float>(3e-13));
  }
  EXPECT_TRUE(differs);
}

TEST(MixerFastPath, FastVoicesAcrossTinyLoopsReadOnlyTheirOwnFrames) {
  constexpr int16_t AMPLITUDE = 1000;
  RandomVoices random(7);
  std::vector<MixFrame> chunk(1024);
  for (int round = 0; round < 400; ++round) {
    const std::unique_ptr<TestSample> sound =
        random.sample(4, AMPLITUDE, round % 2 == 0 ? LOOP_FORWARD : LOOP_PINGPONG);
    const Sample& sample = sound->sample;
    const uint64_t step = (uint64_t{128} << 32) + random.step() % (uint64_t{128} << 32);
    Voice voice = random.voice(sample, step);
    voice.left_level = voice.left_target = voice.right_level = voice.right_target = 255;
    voice.ramp_remaining = 0;
    for (int k = 0; k < 50 && voice.sample != nullptr; ++k) {
      const uint32_t frames = random.chunk_frames();
      std::fill(chunk.begin(), chunk.begin() + frames, MixFrame{0.0f, 0.0f});
      mix_voice(voice, chunk.data(), frames);
      for (uint32_t f = 0; f < frames; ++f) {
        ASSERT_LE(std::fabs(chunk[f].left), AMPLITUDE) << "round " << round;
      }
      const int32_t position = static_cast<int32_t>(voice.position);
      ASSERT_GE(position, -1) << "round " << round;
      ASSERT_LE(position, static_cast<int32_t>(sample.length)) << "round " << round;
    }
  }
}

}  // namespace

// Seeking moves voices on without mixing them: the voices must end exactly as mixing leaves
// them (positions, directions, ramps and the levels rounded at every segment's end).
TEST(Mixer, AdvancingLeavesEveryVoiceAsMixingLeavesIt) {
  RandomVoices random(20261226);
  std::vector<MixFrame> mix(1024);
  for (int round = 0; round < 60; ++round) {
    std::vector<std::unique_ptr<TestSample>> sounds;
    Voice mixed[VOICE_COUNT];
    Voice advanced[VOICE_COUNT];
    for (uint32_t v = 0; v < VOICE_COUNT; ++v) {
      sounds.push_back(random.sample(5000, 32767));
      mixed[v] = random.one_in(5) ? Voice{} : random.voice(sounds.back()->sample, random.step());
      advanced[v] = mixed[v];
    }
    for (int chunk = 0; chunk < 4; ++chunk) {
      const uint32_t frames = random.chunk_frames();
      std::fill(mix.begin(), mix.begin() + frames, MixFrame{0.0f, 0.0f});
      mix_voices(mixed, mix.data(), frames);
      advance_voices(advanced, frames);
      for (uint32_t v = 0; v < VOICE_COUNT; ++v)
        ASSERT_TRUE(same_voice(mixed[v], advanced[v]))
            << "round " << round << ", chunk " << chunk << ", voice " << v;
    }
  }
}
