// Loading a module through a source table: open, the fixed header, the loader, close.
#pragma once

#include <cstdint>

#include "module/song.h"
#include "module/source.h"
#include "module/xm_loader.h"

struct Heap;

// The reason given when a module that fails to load does not begin with the identification.
constexpr char NOT_XM_REASON[] = "not an XM module (no \"Extended Module: \" identification)";

enum class LoadFailure { NONE, OPEN, READ, MODULE, MEMORY };

// Loads into `song` from `table` opened with `source` and `size_or_module`; blocks come from
// `heap`, which the caller creates and destroys, also after a failure. The source is closed
// before return. NONE when loaded; otherwise what failed, with the reason in `error` (the
// system's reason when a file cannot be opened or read; NOT_XM_REASON for a rejected file
// without the identification).
LoadFailure load_module(Song& song, Heap* heap, const SourceTable& table, const void* source,
                        uintptr_t size_or_module, LoadError& error);
