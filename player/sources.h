// The three source tables a module is read through: a memory block, a raw-data resource item
// of a program module, or a file. Each is a constant table over one SourceState.
#pragma once

#include <cstdint>

#include "module/file_source.h"
#include "module/memory_source.h"
#include "module/source.h"

// How player_play's flags choose the source; PLAY_FROM_MEMORY wins when both are set.
constexpr uint32_t PLAY_FROM_MEMORY = 1;
constexpr uint32_t PLAY_FROM_FILE = 2;

// open(item name or integer id, module handle or 0 for the program's own): a memory source over
// the RT_RCDATA item's bytes; an item that is not found reads as an empty block.
extern const SourceTable RESOURCE_SOURCE;

// The table player_play uses for its flags.
const SourceTable& choose_source_table(uint32_t flags);
