// The sequencer's work at tick 0 of every row.
#pragma once

#include <cstdint>

#include "sequencer/sequencer.h"

// Processes the current row (Song::order, Song::row) of every channel in use and returns the
// current pattern. Precondition: the row is below that pattern's row_count.
const Pattern& process_row(Sequencer& sequencer);

// Restarts the channel's instrument from `sample`: volume and panning from the sample,
// envelopes, fadeout, auto-vibrato and key-off from the start, oscillator phases as the
// waveform controls say.
void start_instrument(Channel& channel, const Sample& sample);
