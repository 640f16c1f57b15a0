// The three source tables a module is read through: a memory block, a raw-data resource item
// of a program module, or a file. Each is a constant table over one SourceState.
#pragma once

#include <cstdint>

#include "module/source.h"

// How player_play's flags choose the source; PLAY_FROM_MEMORY wins when both are set.
constexpr uint32_t PLAY_FROM_MEMORY = 1;
constexpr uint32_t PLAY_FROM_FILE = 2;

// open(address, byte count): reads are bounded copies from the block, which the caller keeps
// alive until close.
extern const SourceTable MEMORY_SOURCE;
// open(item name or integer id, module handle or 0 for the program's own): a memory source over
// the RT_RCDATA item's bytes; an item that is not found reads as an empty block.
extern const SourceTable RESOURCE_SOURCE;
// open(zero-terminated file name, unused): the file opened read-only; a failed open reads as
// an empty file. Reads go through a buffer of FILE_BUFFER_BYTES and leave the position at the
// file's end at most; seeks fail (-1) on an input that cannot seek, such as a pipe.
extern const SourceTable FILE_SOURCE;
constexpr int32_t FILE_BUFFER_BYTES = 64 * 1024;

// The table player_play uses for its flags.
const SourceTable& choose_source_table(uint32_t flags);
