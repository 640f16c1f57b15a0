// Units and limits that several effect handlers and the oscillators share.
#pragma once

#include <cstdint>

// Portamento parameters count in steps of 4 period units (fine ones too; extra fine in 1).
constexpr int32_t PORTAMENTO_UNIT = 4;

// The song's global volume runs 0..64, and so does a channel's volume.
constexpr int32_t MAX_GLOBAL_VOLUME = 64;
constexpr int32_t MAX_CHANNEL_VOLUME = 64;

// `waveforms`: the vibrato control in the low nibble, the tremolo control in the high one.
constexpr int TREMOLO_CONTROL_SHIFT = 4;
