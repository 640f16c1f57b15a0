// What the output tests share: small modules that sound from their first frame, waiting on a
// condition with a generous bound, and driving the test device block by block.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "module/xm_writer.h"
#include "platform/drivers.h"
#include "platform/memory/memory_drivers.h"
#include "platform/memory/wave_out_memory.h"
#include "platform/thread.h"
#include "platform/wave_out.h"
#include "player/player.h"
#include "player/player_instance.h"
#include "player/player_state.h"
#include "tests/support/module_builders.h"
#include "tests/support/wait_for.h"

constexpr uint32_t BLOCK_BYTES = BLOCK_FRAMES * 4;
constexpr uint32_t FRAMES_PER_TICK_AT_125 = 960;
constexpr int16_t TONE_LEVEL = 12000;

// One channel, one note at row 0 on a looped sample of constant value, so the output is a
// constant after the note's ramp; `rows` rows at `speed` ticks per row and 125 BPM, once
// through `orders` times. Its length in frames is rows * speed * orders * 960.
inline std::vector<uint8_t> tone_module(uint16_t rows, uint16_t speed, uint16_t orders = 1) {
  XmSample sample = sample_of(std::vector<int16_t>(64, TONE_LEVEL));
  sample.is_16bit = true;
  sample.loop_type = 1;
  sample.loop_length = 64;
  XmInstrument instrument = instrument_of({sample});
  instrument.name = "flat";
  XmModule module = sounding_song(rows, speed, instrument);
  module.name = "tone";
  module.orders = std::vector<uint8_t>(orders, 0);
  return write_xm(module);
}

inline uint64_t song_frames(uint16_t rows, uint16_t speed, uint16_t orders = 1) {
  return uint64_t{rows} * speed * orders * FRAMES_PER_TICK_AT_125;
}

inline PlayerState& player() {
  return player_instance();
}

inline uint32_t blocks_rendered() {
  return player().blocks_rendered.load(std::memory_order_acquire);
}

// True when every sample of ring block `block` is 0. Read only while the render thread
// leaves that block alone (it renders only when the position moves).
inline bool block_silent(uint32_t block) {
  const int16_t* samples = player().ring_buffer + block * BLOCK_FRAMES * 2;
  for (uint32_t i = 0; i < BLOCK_FRAMES * 2; ++i)
    if (samples[i] != 0) return false;
  return true;
}

// Every test starts idle on a fresh test device and ends idle.
class OnTestDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    player_stop();
    platform_use(MEMORY_DRIVERS);
    wave_out_memory_clear();
    player_set_volume(64);
    player_end_after(0);
  }
  void TearDown() override {
    player_stop();
    player_end_after(0);
    platform_use_default();
  }

  uint32_t play(const std::vector<uint8_t>& module, uint32_t flags = 0) {
    return player_play(module.data(), module.size(), PLAY_FROM_MEMORY | flags);
  }

  // Moves the device to `frame` in steps of at most eight blocks, each time waiting until the
  // thread has rendered every block the device has left behind (or has silenced the device at
  // a song's end).
  void play_device_to(uint64_t frame) {
    while (position_frames < frame) {
      uint64_t step = frame - position_frames;
      if (step > 8 * BLOCK_FRAMES) step = 8 * BLOCK_FRAMES;
      position_frames += step;
      wave_out_memory_set_position(static_cast<uint32_t>(position_frames * 4));
      const uint32_t expected = RING_BLOCKS + static_cast<uint32_t>(position_frames / BLOCK_FRAMES);
      ASSERT_TRUE(wait_for([&] {
        return blocks_rendered() >= expected || !wave_out_memory_is_playing();
      })) << "at frame "
          << position_frames;
    }
  }

  // Waits until the thread has looked at the device `count` more times.
  void let_thread_poll(uint32_t count = 3) {
    const uint32_t seen = wave_out_memory_counts().queries;
    ASSERT_TRUE(wait_for([&] { return wave_out_memory_counts().queries >= seen + count; }));
  }

  uint64_t position_frames = 0;
};
