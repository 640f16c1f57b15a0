// Volume and panning envelopes.
#pragma once

#include <cstdint>

#include "sequencer/channel.h"

// Envelope values run 0..64; a panning envelope at 32 leaves the panning as it is.
constexpr int32_t ENVELOPE_MAX_VALUE = 64;
constexpr int32_t PANNING_ENVELOPE_CENTRE = 32;

enum class EnvelopeKind { volume, panning };

// Advances one of the channel's envelopes by one tick, with sustain, loop and end.
void envelope_step(Channel& channel, const Instrument& instrument, EnvelopeKind kind);

// Places the volume envelope at `tick` (effect L): on the path between the two points around
// it, or finished on the last point's value when the tick lies beyond it.
void envelope_set_position(Channel& channel, const Instrument& instrument, uint16_t tick);
