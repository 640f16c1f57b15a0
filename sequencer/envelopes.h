// Volume and panning envelopes.
#pragma once

#include "sequencer/channel.h"

enum class EnvelopeKind { volume, panning };

// Advances one of the channel's envelopes by one tick, with sustain, loop and end.
void envelope_step(Channel& channel, const Instrument& instrument, EnvelopeKind kind);
