// The sequencer's work at every tick of a row but the first.
#pragma once

#include "sequencer/sequencer.h"

// Envelopes, fadeout, the volume column, the row's effect and the voice update of every
// channel in use, for the current tick of the current row.
void process_tick(Sequencer& sequencer);
