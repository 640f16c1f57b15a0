// Loading a module without playing it: the part of player_play that chooses the source, reads
// the header, runs the loader and closes the source.
#pragma once

#include <cstdint>

#include "module/song.h"
#include "module/xm_loader.h"

struct Heap;

// Loads into `song` from the source that `flags` choose (PLAY_FROM_MEMORY: `source` is the
// address and `size_or_module` the byte count; PLAY_FROM_FILE: `source` is a file name;
// neither: a resource item name or id and a module handle). Blocks come from `heap`, which the
// caller creates (MAX_HEAP_BYTES) and destroys, also after a failure. The source is closed
// before return. Nonzero when loaded; 0 with the reason in `error` (may be null) otherwise.
uint32_t load_song(Module& song, Heap* heap, const void* source, uintptr_t size_or_module,
                   uint32_t flags, LoadError* error);
