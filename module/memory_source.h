// The memory source: a module read from a block of bytes. Its operations are shared by the
// device player's resource source, which reads its item's bytes the same way.
#pragma once

#include <cstdint>

#include "module/source.h"

// open(address, byte count): reads are bounded copies from the block, which the caller keeps
// alive until close.
extern const SourceTable MEMORY_SOURCE;

// Starts reading `size` bytes at `base` (a size beyond what 32 bits describe is cut there).
void memory_open_block(SourceState& state, const uint8_t* base, uint64_t size);

// A bounded copy from the block; the cursor advances by `count` even past the end.
int32_t memory_read(SourceState& state, void* destination, int32_t count);

// FILE_BEGIN from the start, any other origin from the cursor; a target outside 0..size is
// ignored. Returns the cursor.
int64_t memory_seek(SourceState& state, int32_t offset, uint32_t origin);

// Memory belongs to the caller: closing releases nothing.
void memory_close(SourceState& state);
