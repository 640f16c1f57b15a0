#include "mixer/mixer.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "tests/mixer/test_sample.h"

namespace {

const float LEVEL_UNIT = std::bit_cast<float>(uint32_t{0x3B808081});
const float RAMP_UNIT = std::bit_cast<float>(uint32_t{0x37ECAA5D});

// Mixes `voice` alone (the other 63 idle) through mix_voices, in chunks of the given sizes,
// and returns the frames of all chunks one after another.
std::vector<MixFrame> mix_alone(Voice& voice, const std::vector<uint32_t>& chunks) {
  static Voice voices[VOICE_COUNT];
  for (Voice& other : voices) other = Voice{};
  voices[0] = voice;
  std::vector<MixFrame> out;
  for (uint32_t frames : chunks) {
    std::vector<MixFrame> chunk(frames, MixFrame{0.0f, 0.0f});
    mix_voices(voices, chunk.data(), frames);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  voice = voices[0];
  return out;
}

std::vector<MixFrame> mix_alone(Voice& voice, uint32_t frames) {
  return mix_alone(voice, std::vector<uint32_t>{frames});
}

float factor_of(int32_t level) {
  return static_cast<float>(level * static_cast<double>(LEVEL_UNIT));
}

TEST(Mixer, UnloopedSampleAtUnitStepPlaysEveryFrameOnceThenGoesIdle) {
  for (uint32_t length : {1u, 2u, 37u, 1500u}) {
    std::vector<int16_t> frames(length);
    for (uint32_t i = 0; i < length; ++i)
      frames[i] = static_cast<int16_t>((i * 7919) % 60001 - 30000);
    TestSample sound(frames);
    Voice voice = steady_voice(sound.sample, 1.0);
    const std::vector<MixFrame> out = mix_alone(voice, {1024, 1024});

    for (uint32_t k = 0; k < length; ++k) {
      ASSERT_EQ(out[k].left, frames[k]) << "length " << length << " frame " << k;
      ASSERT_EQ(out[k].right, frames[k]) << "length " << length << " frame " << k;
    }
    for (size_t k = length; k < out.size(); ++k) ASSERT_EQ(out[k].left, 0.0f) << k;
    EXPECT_EQ(voice.sample, nullptr);
    EXPECT_EQ(voice.position, 0u);
    EXPECT_EQ(voice.position_fraction, 0u);
  }
}

struct BoundaryCase {
  const char* name;
  uint8_t loop_type;
  uint32_t loop_start, loop_length, length;
  uint32_t position, fraction, direction;
  bool stops;  // else the voice must come out exactly as it went in
};

constexpr std::array BOUNDARY_CASES = {
    BoundaryCase{"unlooped exactly at its end", LOOP_NONE, 0, 0, 8, 8, 0, 0, true},
    BoundaryCase{"unlooped past its end", LOOP_NONE, 0, 0, 8, 9, 0, 0, false},
    BoundaryCase{"forward loop past the sound", LOOP_FORWARD, 0, 4, 4, 4, 1, 0, false},
    BoundaryCase{"backward below the loop start", LOOP_PINGPONG, 2, 4, 6, 1, 0xFFFFFFFF, 1, false},
};

TEST(Mixer, VoiceAtOrBeyondItsBoundaryAddsNothing) {
  const std::vector<int16_t> frames = numbered_frames(8);
  for (const BoundaryCase& c : BOUNDARY_CASES) {
    TestSample sound({frames.begin(), frames.begin() + c.length}, c.loop_type, c.loop_start,
                     c.loop_length);
    Voice voice = steady_voice(sound.sample, 1.0, 200, c.position);
    voice.position_fraction = c.fraction;
    voice.direction = c.direction;
    const Voice before = voice;
    const std::vector<MixFrame> out = mix_alone(voice, 16);

    for (const MixFrame& frame : out) ASSERT_EQ(frame.left, 0.0f) << c.name;
    if (c.stops) {
      EXPECT_EQ(voice.sample, nullptr) << c.name;
    } else {
      EXPECT_TRUE(same_voice(voice, before)) << c.name;
    }
  }
}

// A constant sound makes each output frame show the volume factor it was mixed with.
constexpr int16_t CONSTANT = 1000;

TEST(Mixer, RampFromSilenceToFullScaleTakesRampFrames) {
  TestSample sound(std::vector<int16_t>(400, CONSTANT));
  Voice voice = steady_voice(sound.sample, 1.0, 0);
  voice.left_target = voice.right_target = 255;
  const std::vector<MixFrame> out = mix_alone(voice, 300);

  const float increment = static_cast<float>(255 * static_cast<double>(RAMP_UNIT));
  EXPECT_NEAR(increment, 1.0 / RAMP_FRAMES, 1e-9);
  EXPECT_EQ(out[0].left, 0.0f);  // the first ramp frame still uses the old level
  EXPECT_EQ(out[1].left, static_cast<float>(CONSTANT * static_cast<double>(increment)));
  for (int k = 2; k < RAMP_FRAMES; ++k) {
    ASSERT_NEAR(out[k].left, CONSTANT * k * static_cast<double>(increment), 1e-3) << k;
    ASSERT_GT(out[k].left, out[k - 1].left) << k;
    ASSERT_EQ(out[k].right, out[k].left) << k;
  }
  const float full = static_cast<float>(CONSTANT * static_cast<double>(factor_of(255)));
  for (size_t k = RAMP_FRAMES; k < out.size(); ++k) ASSERT_EQ(out[k].left, full) << k;
  EXPECT_EQ(voice.left_level, 255);
  EXPECT_EQ(voice.right_level, 255);
  EXPECT_EQ(voice.ramp_remaining, 0);
  EXPECT_EQ(voice.ramp_left_increment, 0.0f);
  EXPECT_EQ(voice.ramp_right_increment, 0.0f);
}

TEST(Mixer, RampSplitAcrossChunksRestartsFromIntegerLevelsAndEndsOnTheTargets) {
  TestSample sound(std::vector<int16_t>(400, CONSTANT));
  Voice voice = steady_voice(sound.sample, 1.0, 0);
  voice.left_target = 255;
  voice.right_target = 100;
  mix_alone(voice, 50);
  EXPECT_EQ(voice.ramp_remaining, RAMP_FRAMES - 50);
  const int32_t left_level = voice.left_level;  // 255 * 50 / 139, rounded
  const float left_increment = voice.ramp_left_increment;
  EXPECT_EQ(left_level, 92);
  EXPECT_EQ(voice.right_level, 36);

  std::vector<MixFrame> out = mix_alone(voice, 50);
  EXPECT_EQ(out[0].left, static_cast<float>(CONSTANT * static_cast<double>(factor_of(left_level))));
  EXPECT_EQ(voice.ramp_left_increment, left_increment);  // the running ramp goes on
  EXPECT_EQ(voice.ramp_remaining, RAMP_FRAMES - 100);

  out = mix_alone(voice, 100);
  const int last_ramp_frame = RAMP_FRAMES - 100 - 1;
  EXPECT_LT(out[last_ramp_frame].left, CONSTANT);
  EXPECT_EQ(out[last_ramp_frame + 1].left, CONSTANT * factor_of(255));
  EXPECT_EQ(out[last_ramp_frame + 1].right,
            static_cast<float>(CONSTANT * static_cast<double>(factor_of(100))));
  EXPECT_EQ(voice.left_level, 255);
  EXPECT_EQ(voice.right_level, 100);
  EXPECT_EQ(voice.ramp_remaining, 0);
}

TEST(Mixer, TargetsChangedBackToTheLevelsEndTheRampAtOnce) {
  TestSample sound(std::vector<int16_t>(400, CONSTANT));
  Voice voice = steady_voice(sound.sample, 1.0, 0);
  voice.left_target = voice.right_target = 255;
  mix_alone(voice, 50);
  voice.left_target = voice.left_level;
  voice.right_target = voice.right_level;
  const int32_t level = voice.left_level;

  const std::vector<MixFrame> out = mix_alone(voice, 200);
  EXPECT_EQ(voice.ramp_remaining, 0);
  EXPECT_EQ(voice.left_level, level);
  const float steady = static_cast<float>(CONSTANT * static_cast<double>(factor_of(level)));
  for (const MixFrame& frame : out) ASSERT_EQ(frame.left, steady);
}

// Trajectories through loops, against a model that folds a real-valued position into the
// loop: the mixed value at each frame is the sound interpolated at the model's position.
struct LoopCase {
  const char* name;
  uint8_t loop_type;
  uint32_t loop_start, loop_length, length;
  double step;
  uint32_t start;
};

constexpr std::array LOOP_CASES = {
    LoopCase{"forward, several loop lengths per step", LOOP_FORWARD, 2, 3, 5, 10.0, 0},
    LoopCase{"forward from frame 0", LOOP_FORWARD, 0, 4, 4, 1.0, 0},
    LoopCase{"forward, fractional step", LOOP_FORWARD, 3, 5, 12, 1.37, 0},
    LoopCase{"forward, one-frame loop", LOOP_FORWARD, 0, 1, 1, 3.0, 0},
    LoopCase{"forward, loop before the end", LOOP_FORWARD, 10, 6, 20, 13.7, 0},
    LoopCase{"forward, starting after the loop", LOOP_FORWARD, 2, 4, 12, 0.9, 8},
    LoopCase{"ping-pong, unit step", LOOP_PINGPONG, 3, 4, 10, 1.0, 3},
    LoopCase{"ping-pong, shorter than a step", LOOP_PINGPONG, 2, 2, 6, 5.0, 0},
    LoopCase{"ping-pong from frame 0, slow", LOOP_PINGPONG, 0, 3, 3, 0.73, 0},
    LoopCase{"ping-pong, one-frame loop", LOOP_PINGPONG, 5, 1, 6, 2.5, 5},
    LoopCase{"ping-pong, fractional step", LOOP_PINGPONG, 4, 7, 20, 9.3, 0},
    LoopCase{"no loop", LOOP_NONE, 0, 20, 20, 1.5, 0},
    LoopCase{"loop type 3 ends at its loop end", 3, 2, 4, 10, 1.0, 0},
    LoopCase{"loop type 7 ends at its loop end", 7, 1, 6, 10, 0.6, 0},
};

double sound_at(const Sample& sample, double position) {
  const double frame = std::floor(position);
  const int32_t i = static_cast<int32_t>(frame);
  return sample.data[i] + (position - frame) * (sample.data[i + 1] - sample.data[i]);
}

std::vector<double> model_trajectory(const Sample& sample, const LoopCase& c, uint32_t frames) {
  const double start = c.loop_start, length = c.loop_length, end = start + length;
  std::vector<double> values;
  double position = c.start;  // unfolded for ping-pong
  for (uint32_t k = 0; k < frames; ++k) {
    double at = position;
    if (c.loop_type == LOOP_PINGPONG) {
      const double t = std::fmod(position - start, 2 * length);
      at = t <= length ? start + t : start + 2 * length - t;
    } else if (c.loop_type != LOOP_FORWARD && position >= end) {
      values.push_back(0.0);
      continue;
    }
    values.push_back(sound_at(sample, at));
    // A position past the loop end (a late start) runs on to the sound's end first.
    const double boundary = position < end ? end : sample.length;
    position += c.step;
    if (c.loop_type == LOOP_FORWARD && position >= boundary) {
      position = start + std::fmod(position - start, length);
    }
  }
  return values;
}

TEST(Mixer, LoopTrajectoriesFollowTheFoldedPosition) {
  for (const LoopCase& c : LOOP_CASES) {
    TestSample sound(numbered_frames(c.length), c.loop_type, c.loop_start, c.loop_length);
    Voice voice = steady_voice(sound.sample, c.step, 255, c.start);
    const std::vector<MixFrame> out = mix_alone(voice, {1, 7, 64, 28, 100});
    const std::vector<double> expected = model_trajectory(sound.sample, c, 200);
    for (size_t k = 0; k < out.size(); ++k) {
      ASSERT_NEAR(out[k].left, expected[k], 0.01) << c.name << ", frame " << k;
    }
    const bool looped = c.loop_type == LOOP_FORWARD || c.loop_type == LOOP_PINGPONG;
    EXPECT_EQ(voice.sample != nullptr, looped) << c.name;
  }
}

TEST(Mixer, PingPongAtUnitStepTurnsCleanlyAtBothEnds) {
  // Loop 3..6; the guard frame 7 gets a value of its own to show where it is read.
  TestSample sound(numbered_frames(10), LOOP_PINGPONG, 3, 4);
  sound.sample.data[7] = 777;
  Voice voice = steady_voice(sound.sample, 1.0, 255, 3);
  const std::vector<MixFrame> out = mix_alone(voice, 24);
  const std::array<double, 8> cycle = {400, 500, 600, 700, 777, 700, 600, 500};
  for (size_t k = 0; k < out.size(); ++k) {
    ASSERT_NEAR(out[k].left, cycle[k % cycle.size()], 1e-3) << "frame " << k;
  }
  EXPECT_EQ(voice.position, 3u);  // three whole cycles: back at the loop start, forward
  EXPECT_EQ(voice.direction, 0u);
}

// A loop that starts at frame 0 can leave the position a hair below frame 0 (frame -1, with a
// fraction close to 1). That position lies inside the loop: it must neither count as past the
// loop end nor make the wrap spin (a loop length that divides 2^32 would wrap back onto itself).
TEST(Mixer, PositionJustBelowFrameZeroPlaysOnInsideTheLoop) {
  // Forward loop 0..1, two loop-length units before its end: the frame count comes out 0.
  TestSample forward({1000, 2000}, LOOP_FORWARD, 0, 2);
  Voice voice = steady_voice(forward.sample, 0.0, 255, 1);
  voice.position_fraction = 0xFFFFFF03;
  voice.step = 43;
  std::vector<MixFrame> out = mix_alone(voice, 16);
  EXPECT_EQ(voice.sample, &forward.sample);
  for (const MixFrame& frame : out) ASSERT_NEAR(frame.left, 1000.0, 0.01);

  // Ping-pong loop 0..3 inside a longer sound, backward at unit step from an integer frame:
  // each backward run ends exactly on frame 0 and reflects to just below it.
  TestSample pingpong(numbered_frames(10), LOOP_PINGPONG, 0, 4);
  pingpong.sample.data[4] = 444;  // the guard, to show where it is read
  voice = steady_voice(pingpong.sample, 1.0, 255, 3);
  voice.direction = 1;
  out = mix_alone(voice, 27);
  const std::array<double, 8> cycle = {100, 200, 300, 400, 444, 400, 300, 200};
  for (size_t k = 0; k < out.size(); ++k) {
    const double expected = k < 3 ? 400 - 100 * k : cycle[(k - 3) % cycle.size()];
    ASSERT_NEAR(out[k].left, expected, 1e-3) << "frame " << k;
  }
}

TEST(Mixer, OneFrameChunkMixesOneFramePerPlayingVoice) {
  TestSample forward(numbered_frames(16), LOOP_FORWARD, 4, 9);
  TestSample pingpong(numbered_frames(12, 7), LOOP_PINGPONG, 2, 5);
  TestSample unlooped(numbered_frames(300, 3));
  static Voice voices[VOICE_COUNT];
  for (Voice& voice : voices) voice = Voice{};
  voices[0] = steady_voice(forward.sample, 1.7, 120);
  voices[5] = steady_voice(pingpong.sample, 0.55, 60, 3);
  voices[63] = steady_voice(unlooped.sample, 2.25, 255, 7);
  voices[63].left_target = 0;  // ramps while the others are steady

  std::array<MixFrame, 2> chunk = {};
  mix_voices(voices, chunk.data(), 1);
  EXPECT_EQ(chunk[1].left, 0.0f);  // nothing past the chunk
  EXPECT_EQ(voices[0].position, 1u);
  EXPECT_EQ(voices[0].position_fraction, static_cast<uint32_t>(step_of(1.7)));
  EXPECT_EQ(voices[5].position, 3u);
  EXPECT_EQ(voices[63].position, 9u);
  EXPECT_EQ(voices[63].ramp_remaining, RAMP_FRAMES - 1);
  const double expected = 100 * factor_of(120) + 28 * factor_of(60) + 24 * factor_of(255);
  EXPECT_NEAR(chunk[0].right, expected, 1e-3);
}

TEST(Mixer, SteadyVoicesWithExactCountsMixTheSameFrameByFrameAsInOneChunk) {
  TestSample forward(numbered_frames(16), LOOP_FORWARD, 4, 9);
  TestSample pingpong(numbered_frames(12, 7), LOOP_PINGPONG, 2, 5);
  static Voice by_frame[VOICE_COUNT];
  static Voice at_once[VOICE_COUNT];
  for (Voice& voice : by_frame) voice = Voice{};
  // Steps in whole 2^-24 frames count their frames to a boundary exactly; other steps may
  // count one frame short or long, and where that happens depends on where the chunks end.
  by_frame[0] = steady_voice(forward.sample, 1.75, 120);
  by_frame[1] = steady_voice(pingpong.sample, 0.625, 60, 3);
  std::copy(std::begin(by_frame), std::end(by_frame), std::begin(at_once));

  constexpr uint32_t FRAMES = 400;
  std::vector<MixFrame> frame_chunks(FRAMES, MixFrame{0, 0});
  std::vector<MixFrame> one_chunk(FRAMES, MixFrame{0, 0});
  for (uint32_t k = 0; k < FRAMES; ++k) mix_voices(by_frame, &frame_chunks[k], 1);
  mix_voices(at_once, one_chunk.data(), FRAMES);
  EXPECT_EQ(std::memcmp(frame_chunks.data(), one_chunk.data(), FRAMES * sizeof(MixFrame)), 0);
  EXPECT_TRUE(same_voice(by_frame[0], at_once[0]));
  EXPECT_TRUE(same_voice(by_frame[1], at_once[1]));
}

TEST(Mixer, StepTooSmallForTheFrameCountUsesTheFallbackDivisor) {
  // One frame (2^32 units, 2^24 after the shift) before the end, at 100 units per frame:
  // the count is ceil(2^24 / 97391) = 173 frames, whatever the real distance.
  TestSample sound(numbered_frames(4));
  Voice short_of_it = steady_voice(sound.sample, 0.0, 255, 3);
  short_of_it.step = 100;
  Voice reaching = short_of_it;
  mix_alone(short_of_it, 172);
  mix_alone(reaching, 173);
  EXPECT_NE(short_of_it.sample, nullptr);
  EXPECT_EQ(short_of_it.position, 3u);
  EXPECT_EQ(short_of_it.position_fraction, 172u * 100u);
  EXPECT_EQ(reaching.sample, nullptr);
}

}  // namespace
