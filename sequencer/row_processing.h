// The sequencer's work at tick 0 of every row.
#pragma once

#include <cstdint>

#include "sequencer/sequencer.h"

// Brings a current row that the current pattern does not have (a break into a shorter
// pattern) back to row 0 and returns that pattern.
const Pattern& settle_current_row(Song& song);

// Processes the current row (Song::order, Song::row) of every channel in use, once
// settle_current_row has brought it inside the pattern, and returns the current pattern.
const Pattern& process_row(Sequencer& sequencer);

// Runs the row-start handler of cell.effect (1..LAST_ROW_EFFECT) for `channel`, as row
// processing does after the note, the volume column and the envelopes: the handler is handed
// the parameter and its two nibbles. The row-start values are the channel's period, volume
// and panning before the row; `jump_seen` is shared by the channels of one row.
void run_row_effect(Song& song, Channel& channel, const Cell& cell, const Instrument& instrument,
                    const Sample& sample, int8_t& finetune, int32_t row_start_period,
                    int32_t row_start_volume, int32_t row_start_panning, bool& jump_seen);

// Restarts the channel's instrument from `sample`: volume and panning from the sample,
// envelopes, fadeout, auto-vibrato and key-off from the start, oscillator phases as the
// waveform controls say.
void start_instrument(Channel& channel, const Sample& sample);
