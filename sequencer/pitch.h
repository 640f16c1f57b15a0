// Pitch arithmetic: periods to output frequencies and 32.32 voice steps. Notes to periods
// (period_of_note, amiga_period) are declared with the voice update, and defined in pitch.cpp.
#pragma once

#include <cstdint>

#include "module/song.h"
#include "sequencer/tempo.h"

// The mixer's step must stay below this many frames per output frame.
constexpr int32_t STEP_LIMIT_FRAMES = 256;

// Every frequency is held inside this range: a floor for silly periods, and a ceiling that
// keeps the step below STEP_LIMIT_FRAMES (MAX_FREQUENCY at OUTPUT_RATE, max_frequency at the
// song's rate).
constexpr int32_t MIN_FREQUENCY = 100;
constexpr int32_t MAX_FREQUENCY = STEP_LIMIT_FRAMES * static_cast<int32_t>(OUTPUT_RATE) - 1;
inline int32_t max_frequency(const Song& song) {
  return STEP_LIMIT_FRAMES * static_cast<int32_t>(output_rate_of(song)) - 1;
}

// Output frequency in Hz of `period` with this tick's `period_offset`, limited to
// MIN_FREQUENCY..max_frequency(song). Any int32 inputs are safe; a zero sum in Amiga mode, which
// the voice update never passes (it keeps the step then), counts as the ceiling.
int32_t period_frequency(const Song& song, int32_t period, int32_t period_offset);

// The voice step for a frequency in MIN_FREQUENCY..the rate's ceiling: frequency / `rate` as
// unsigned 32.32, rounded down.
uint64_t frequency_step(int32_t frequency, uint32_t rate = OUTPUT_RATE);
