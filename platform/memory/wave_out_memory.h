// Controls of the test wave-out device (WAVE_OUT_MEMORY): it plays nothing, its play position
// moves only when a test moves it, and it counts what was done to it. One device at a time.
// Its played count trails the position by a lag the test sets (none unless set), as a device
// that holds buffers of its own would.
#pragma once

#include <cstdint>

#include "platform/wave_out.h"

struct WaveOutMemoryCounts {
  uint32_t opens;  // successful opens
  uint32_t writes;
  uint32_t resets;
  uint32_t closes;
  uint32_t queries;  // position queries
  uint32_t played_queries;
};

// Forgets everything: no device open, position 0, counts 0, opens succeed.
void wave_out_memory_clear();
// Makes every later open fail, as with no audio device; false lets them succeed again.
void wave_out_memory_fail_open(bool fail);
// Sets the play position in bytes (a wrapping count, as the device reports it).
void wave_out_memory_set_position(uint32_t bytes);
void wave_out_memory_advance(uint32_t bytes);
// How many bytes the played count trails the position (never below 0); cleared by clear().
void wave_out_memory_set_lag(uint32_t bytes);
WaveOutMemoryCounts wave_out_memory_counts();
// True from a successful open to its close.
bool wave_out_memory_is_open();
// True from a write to the next reset.
bool wave_out_memory_is_playing();
