// Samples and voices for the mixer tests. A TestSample's block is exactly as large as the
// player's sample blocks (padding, frames, guard frames, padding), so the sanitizer build
// reports any read the mixer makes outside it.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "mixer/mixer.h"
#include "module/song.h"

struct TestSample {
  std::vector<int16_t> block;
  Sample sample{};

  // `frames` is the sound. As the loader stores them: LOOP_NONE gets the loop 0..length, other
  // types keep the given loop points; the guard frame at the loop end is a copy of the loop's
  // first frame (forward) or last frame (ping-pong).
  TestSample(const std::vector<int16_t>& frames, uint8_t loop_type = LOOP_NONE,
             uint32_t loop_start = 0, uint32_t loop_length = 0)
      : block(SAMPLE_PAD_FRAMES + frames.size() + SAMPLE_GUARD_FRAMES + SAMPLE_PAD_FRAMES, 0) {
    sample.length = static_cast<uint32_t>(frames.size());
    sample.loop_type = loop_type;
    sample.loop_start = loop_type == LOOP_NONE ? 0 : loop_start;
    sample.loop_length = loop_type == LOOP_NONE ? sample.length : loop_length;
    sample.data = block.data() + SAMPLE_PAD_FRAMES;
    for (size_t i = 0; i < frames.size(); ++i) sample.data[i] = frames[i];
    const uint32_t loop_end = sample.loop_start + sample.loop_length;
    if (loop_type == LOOP_FORWARD) sample.data[loop_end] = sample.data[sample.loop_start];
    if (loop_type == LOOP_PINGPONG) sample.data[loop_end] = sample.data[loop_end - 1];
  }
  TestSample(const TestSample&) = delete;
  TestSample& operator=(const TestSample&) = delete;
};

// 32.32 step from a frame count per output frame.
inline uint64_t step_of(double frames) {
  return static_cast<uint64_t>(frames * 4294967296.0);
}

// A playing voice at frame `position`, steady at `level` on both sides (255 = full scale,
// which makes the volume factor exactly 1).
inline Voice steady_voice(const Sample& sample, double step, int32_t level = 255,
                          uint32_t position = 0) {
  Voice voice{};
  voice.sample = &sample;
  voice.step = step_of(step);
  voice.position = position;
  voice.left_target = voice.right_target = level;
  voice.ramp_left_target = voice.ramp_right_target = level;
  voice.left_level = voice.right_level = level;
  return voice;
}

// Frames 0..n-1 with value (i + 1) * scale: every frame's value names its position.
inline std::vector<int16_t> numbered_frames(uint32_t n, int16_t scale = 100) {
  std::vector<int16_t> frames(n);
  for (uint32_t i = 0; i < n; ++i) frames[i] = static_cast<int16_t>((i + 1) * scale);
  return frames;
}

// Field by field: the record has padding that a byte comparison would also compare.
inline testing::AssertionResult same_voice(const Voice& a, const Voice& b) {
  const bool same = a.sample == b.sample && a.position == b.position &&
                    a.position_fraction == b.position_fraction && a.direction == b.direction &&
                    a.step == b.step && a.left_level == b.left_level &&
                    a.right_level == b.right_level && a.left_target == b.left_target &&
                    a.right_target == b.right_target && a.ramp_left_target == b.ramp_left_target &&
                    a.ramp_right_target == b.ramp_right_target &&
                    a.ramp_remaining == b.ramp_remaining &&
                    std::bit_cast<uint32_t>(a.ramp_left_increment) ==
                        std::bit_cast<uint32_t>(b.ramp_left_increment) &&
                    std::bit_cast<uint32_t>(a.ramp_right_increment) ==
                        std::bit_cast<uint32_t>(b.ramp_right_increment);
  if (same) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "voices differ: position " << a.position << '.' << a.position_fraction << " vs "
         << b.position << '.' << b.position_fraction << ", levels " << a.left_level << '/'
         << a.right_level << " vs " << b.left_level << '/' << b.right_level << ", ramp "
         << a.ramp_remaining << " vs " << b.ramp_remaining;
}
