// What a voice does when its segment reaches the boundary: wrap a forward loop, reflect a
// ping-pong loop, or stop at the end of an unlooped sample. Internal to the mixer.
#pragma once

#include <cstdint>

#include "mixer/mixer.h"

// Voice::direction values; only ping-pong loops play backward.
constexpr uint32_t VOICE_FORWARD = 0;
constexpr uint32_t VOICE_BACKWARD = 1;

// Applies the voice's sample loop after the play position reached the boundary.
void handle_loop_boundary(Voice& voice);
