// The XM loader: turns an XM module (0x0104 layout, with 4-bit packed samples) read through a
// Source into a Module's header values and records, allocated from the player's private heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/song.h"
#include "module/source.h"

struct Heap;

// The fixed XM header that the caller reads before calling xm_load.
constexpr size_t XM_HEADER_SIZE = 336;

// Why a load failed, as one line of plain text ("33 channels", "out of memory"); empty after a
// successful load. Fixed storage, so failing never allocates.
constexpr size_t LOAD_ERROR_TEXT_SIZE = 96;
struct LoadError {
  char text[LOAD_ERROR_TEXT_SIZE];
};

// Fills `song`'s header values and records from `header` (the module's first 336 bytes) and the
// rest of the module read through `source`, which stands anywhere (the loader seeks first).
// Every block comes from `heap`; on failure the song is partly filled and the caller destroys
// the heap. Missing bytes of a short source read as zeros; a seek that fails (below 0: a source
// that cannot seek) fails the load. Returns nonzero when loaded, 0 when rejected or out of
// memory; `error` (may be null) then says why.
uint32_t xm_load(Module& song, const uint8_t (&header)[XM_HEADER_SIZE], Source& source, Heap* heap,
                 LoadError* error);
