// The volume column of a cell.
#pragma once

#include <cstdint>

#include "sequencer/channel.h"

// The volume column's work at tick 0 of a row.
void volume_column_row_start(Channel& channel, uint8_t volume);

// The volume column's work at every later tick of the row: the continuous slides, the
// vibrato and the tone portamento.
void volume_column_tick(Channel& channel, uint8_t volume);
