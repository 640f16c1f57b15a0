// The instrument's own vibrato, run by the voice update at every tick.
#pragma once

#include <cstdint>

#include "sequencer/channel.h"

// Wave value -64..64 of auto-vibrato waveform `type` (0 sine, 1 square, 2 falling ramp, 3 and
// above rising ramp) at phase `position` 0..255.
int32_t auto_vibrato_wave(uint8_t type, int32_t position);

// Adds the auto-vibrato to period_offset, grows the sweep, moves the phase on by the rate and
// sets UPDATE_FREQUENCY.
void auto_vibrato_step(Channel& channel, const Instrument& instrument);
