// Ping-pong reflections in one step against reflecting one end at a time, on random loops
// shorter and longer than the step, from both directions.
#include "mixer/sample_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "tests/mixer/test_sample.h"

namespace {

// The rule, one reflection after the other: about the end when moving forward, about the
// start when moving backward, until the position lies inside the loop.
void reflect_one_end_at_a_time(Voice& voice) {
  const Sample& sample = *voice.sample;
  const uint64_t twice_start = uint64_t{sample.loop_start} << 33;
  const uint64_t twice_end = uint64_t{sample.loop_start + sample.loop_length} << 33;
  uint64_t x = (uint64_t{voice.position} << 32) | voice.position_fraction;
  for (bool at_end = voice.direction == VOICE_FORWARD;; at_end = !at_end) {
    x = (at_end ? twice_end : twice_start) - x - 1;
    voice.direction = at_end ? VOICE_BACKWARD : VOICE_FORWARD;
    const uint32_t frame = static_cast<uint32_t>(x >> 32);
    const bool inside = at_end
                            ? static_cast<int32_t>(frame) >= static_cast<int32_t>(sample.loop_start)
                            : static_cast<int32_t>(frame - sample.loop_start) <
                                  static_cast<int32_t>(sample.loop_length);
    if (inside) break;
  }
  voice.position = static_cast<uint32_t>(x >> 32);
  voice.position_fraction = static_cast<uint32_t>(x);
}

struct LoopPlace {
  const char* name;
  uint32_t lowest_start;  // loop starts from here ...
  uint32_t start_range;   // ... to here + start_range - 1
};

const LoopPlace PLACES[] = {
    {"at frame 0", 0, 1},
    {"near the start", 0, 64},
    {"far into the sample", 100000, 1000},
    {"where the one-step count gives way", (1u << 29) - 300, 600},
};

TEST(SampleLoop, PingPongReflectionInOneStepMatchesReflectingEndByEnd) {
  std::mt19937_64 rng(1222);
  const auto below = [&rng](uint64_t n) { return rng() % n; };
  TestSample sound(std::vector<int16_t>(4, 0));
  Sample& sample = sound.sample;  // only the loop points are read
  sample.loop_type = LOOP_PINGPONG;
  for (const LoopPlace& place : PLACES) {
    for (int round = 0; round < 100000; ++round) {
      sample.loop_start = place.lowest_start + static_cast<uint32_t>(below(place.start_range));
      // Mostly loops shorter than a step of up to 256 frames, some longer.
      sample.loop_length = static_cast<uint32_t>(1 + (below(8) == 0 ? below(4096) : below(300)));
      sample.length = sample.loop_start + sample.loop_length;
      Voice voice{};
      voice.sample = &sample;
      // Just past the end moving forward, or just before the start moving backward, by up
      // to one step (and the boundary count's frame too many); a fraction of 0 now and then.
      const uint64_t overshoot = below(uint64_t{257} << 32);
      const uint64_t end = uint64_t{sample.loop_start + sample.loop_length} << 32;
      const uint64_t start = uint64_t{sample.loop_start} << 32;
      voice.direction = static_cast<uint32_t>(below(2));
      uint64_t x = voice.direction == VOICE_FORWARD ? end + overshoot : start - 1 - overshoot;
      if (below(4) == 0) x &= ~uint64_t{UINT32_MAX};
      voice.position = static_cast<uint32_t>(x >> 32);
      voice.position_fraction = static_cast<uint32_t>(x);
      Voice expected = voice;
      handle_loop_boundary(voice);
      reflect_one_end_at_a_time(expected);
      ASSERT_TRUE(same_voice(voice, expected))
          << place.name << ", round " << round << ": loop " << sample.loop_start << " + "
          << sample.loop_length << ", direction " << expected.direction;
      ASSERT_EQ(voice.direction, expected.direction) << place.name << ", round " << round;
    }
  }
}

}  // namespace
