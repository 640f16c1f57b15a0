// Rendering through the public interface: the same bits in any chunking, the float output,
// loop control, and other output rates.
#include <gtest/gtest.h>

#include <cmath>

#include "resources/builtin_module.h"
#include "tests/engine/library_fixture.h"
#include "tests/support/module_builders.h"

namespace {

constexpr uint32_t BPM = 125;
constexpr uint32_t NATIVE_TICK = 960;  // frames a tick at 125 BPM and 48 kHz

vantorell::Module builtin_module() {
  return vantorell::Module::from_memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE);
}

TEST(LibraryRender, AnyChunkingGivesTheSameFrames) {
  const vantorell::Module module = builtin_module();
  ASSERT_TRUE(module) << module.error();
  constexpr uint64_t FRAMES = 300000;  // enough for many ticks, ramps and block ends
  vantorell::Player whole(module);
  const std::vector<int16_t> reference = render_all(whole, 1024, FRAMES);
  ASSERT_EQ(reference.size(), 2 * FRAMES);
  for (uint32_t chunk : {1u, 7u, 333u, 1023u, 1025u, 4096u, 48000u}) {
    vantorell::Player player(module);
    EXPECT_EQ(render_all(player, chunk, FRAMES), reference) << "chunks of " << chunk;
  }
}

TEST(LibraryRender, FloatOutputIsTheMixBeforeRoundingAndClamping) {
  const vantorell::Module module = builtin_module();
  vantorell::Player s16(module);
  vantorell::Player f32(module);
  constexpr uint64_t FRAMES = 200000;
  const std::vector<int16_t> ints = render_all(s16, 4096, FRAMES);
  const std::vector<float> floats = render_all<float>(f32, 4096, FRAMES);
  ASSERT_EQ(ints.size(), floats.size());
  size_t audible = 0;
  for (size_t i = 0; i < ints.size(); ++i) {
    const double scaled =
        std::clamp(std::nearbyint(double{floats[i]} * 32768.0), -32768.0, 32767.0);
    ASSERT_EQ(static_cast<int16_t>(scaled), ints[i]) << "sample " << i;
    if (ints[i] != 0) ++audible;
  }
  EXPECT_GT(audible, ints.size() / 2);
}

// One order of a pattern, or two with a restart position: where 0, 1 and 3 repeats end.
struct RepeatCase {
  const char* name;
  std::vector<uint16_t> rows;  // per pattern, played in order
  uint16_t restart;
  uint64_t once;    // frames played once through
  uint64_t repeat;  // frames each repeat adds
};

TEST(LibraryRender, RepeatsEndWhereTheyShould) {
  const RepeatCase cases[] = {
      {"one pattern", {4}, 0, 4 * 6 * NATIVE_TICK, 4 * 6 * NATIVE_TICK},
      {"restart at the second", {4, 2}, 1, 6 * 6 * NATIVE_TICK, 2 * 6 * NATIVE_TICK},
      {"restart past the end", {3, 2}, 9, 5 * 6 * NATIVE_TICK, 5 * 6 * NATIVE_TICK},
  };
  for (const RepeatCase& c : cases) {
    std::vector<uint8_t> orders;
    for (size_t p = 0; p < c.rows.size(); ++p) orders.push_back(static_cast<uint8_t>(p));
    XmModule xm = module_of_patterns(c.rows, orders);
    xm.restart = c.restart;
    const vantorell::Module module = module_from(xm);
    ASSERT_TRUE(module) << c.name << ": " << module.error();
    EXPECT_EQ(module.length().frames, c.once) << c.name;
    for (int32_t repeats : {0, 1, 3}) {
      vantorell::Player player(module);
      ASSERT_EQ(player.set_repeats(repeats), VANTORELL_OK);
      // Known before the first frame, for a writer's header.
      EXPECT_EQ(player.end_frame(), c.once + uint64_t(repeats) * c.repeat) << c.name;
      const uint64_t frames = render_all(player, 1000).size() / 2;
      EXPECT_EQ(frames, c.once + uint64_t(repeats) * c.repeat) << c.name << ", " << repeats;
      EXPECT_TRUE(player.position().ended) << c.name;
      int16_t frame[2];
      EXPECT_EQ(player.render(frame, 1), 0u) << c.name << ": nothing after the end";
    }
    vantorell::Player forever(module);
    forever.set_repeats(VANTORELL_REPEAT_FOREVER);
    EXPECT_EQ(forever.end_frame(), UINT64_MAX) << c.name;
    const uint64_t long_time = 20 * c.once;
    EXPECT_EQ(render_all(forever, 1000, long_time).size() / 2, long_time) << c.name;
    EXPECT_FALSE(forever.position().ended);
  }
}

TEST(LibraryRender, EachRatesLengthIsTheSongsLengthAtThatRate) {
  // 4 rows at speed 6: 24 ticks, each rate * 2.5 / 125 frames (rounded down).
  const vantorell::Module module = module_from(sounding_song(4, 6));
  ASSERT_TRUE(module);
  for (uint32_t rate : {8000u, 11025u, 22050u, 44100u, 48000u, 96000u, 192000u}) {
    const uint64_t expected = 24 * uint64_t{rate * 5 / 2 / BPM};
    EXPECT_EQ(module.length(rate).frames, expected) << rate;
    vantorell::Player player(module, rate);
    ASSERT_TRUE(player) << rate;
    EXPECT_EQ(render_all(player, 777).size() / 2, expected) << rate;
  }
}

// The square sample's period, 32 frames, played at C-4 (8363 Hz in linear mode).
TEST(LibraryRender, ATonesPitchHoldsAt44100) {
  constexpr double SAMPLE_RATE_C4 = 8363.0;
  constexpr double SQUARE_PERIOD = 32.0;
  constexpr uint32_t RATE = 44100;
  XmModule xm = sounding_song(64, 6, square_instrument({.frames = 256, .loop_length = 256}));
  const vantorell::Module module = module_from(xm);
  ASSERT_TRUE(module);
  vantorell::Player player(module, RATE);
  const std::vector<int16_t> out = render_all(player, 4096);
  // Upward zero crossings of the left side, past the start's ramp.
  const size_t first = 2 * size_t{RATE} / 10;
  std::vector<size_t> rises;
  for (size_t i = first + 2; i < out.size(); i += 2)
    if (out[i - 2] < 0 && out[i] >= 0) rises.push_back(i / 2);
  ASSERT_GT(rises.size(), 100u);
  const double periods = static_cast<double>(rises.size() - 1);
  const double hz = periods * RATE / static_cast<double>(rises.back() - rises.front());
  EXPECT_NEAR(hz, SAMPLE_RATE_C4 / SQUARE_PERIOD, 0.5);  // 261.3 Hz
}

TEST(LibraryRender, AFinetuneChangeStaysInItsPlay) {
  // E5F on the second note retunes the sample for the third; a later play of the shared
  // module starts from the loaded finetune again.
  XmModule xm = sounding_song(12, 3);
  xm.patterns[0].at(4, 0) = {49, 1, 0, 0xE, 0x5F};
  xm.patterns[0].at(8, 0) = FIRST_NOTE;
  const vantorell::Module module = module_from(xm);
  ASSERT_TRUE(module);
  vantorell::Player first(module);
  const std::vector<int16_t> heard = render_all(first, 4096);
  vantorell::Player second(module);
  EXPECT_EQ(render_all(second, 4096), heard);
  // Without the E5F the third note sounds otherwise: the change did take effect in its play.
  xm.patterns[0].at(4, 0) = FIRST_NOTE;
  const vantorell::Module untuned_module = module_from(xm);
  vantorell::Player untuned(untuned_module);
  const std::vector<int16_t> plain = render_all(untuned, 4096);
  ASSERT_EQ(plain.size(), heard.size());
  const size_t row = 2 * 3 * 960;
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 8 * row, heard.begin()));
  EXPECT_FALSE(std::equal(plain.begin() + 8 * row, plain.end(), heard.begin() + 8 * row));
}

TEST(LibraryRender, RatesOutsideTheRangeAreRefused) {
  const vantorell::Module module = builtin_module();
  for (uint32_t rate : {0u, 7999u, 192001u}) {
    vantorell::Player player(module, rate);
    EXPECT_FALSE(player) << rate;
    EXPECT_EQ(player.status(), VANTORELL_ERROR_ARGUMENT);
    EXPECT_STREQ(vantorell::last_load_error(), "output rate outside 8000..192000 Hz");
  }
}

}  // namespace
