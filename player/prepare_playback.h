// Loading a module into the player and resetting everything it plays with, without the device:
// the part of starting playback that the real-time output and the offline renderer share.
#pragma once

#include <cstdint>

#include "engine/play.h"
#include "module/xm_loader.h"
#include "player/player_state.h"

struct vantorell_module;

// Unloads what `player` held, then: no_loop and paused from `flags` (PLAY_NO_LOOP,
// PLAY_PAUSED), the source table the flags choose, voices and channels cleared, a private
// heap of at most MAX_HEAP_BYTES, the module loaded from `source` / `size_or_module` (see
// player_play), volume divisor 16 if still unset, the song clock at the song's start, voice
// indexes and steps, the channels' voices and the default tempo. Nonzero on success; 0 with
// the heap gone and the reason in `error` (may be null). Caller's thread, nothing rendering.
uint32_t prepare_playback(PlayerState& player, const void* source, uintptr_t size_or_module,
                          uint32_t flags, LoadError* error);

// The same for a module the library loaded, which the caller keeps until playback is
// released: its records are only read, and its heap is not destroyed with the playback.
void prepare_module_playback(PlayerState& player, const vantorell_module& module, uint32_t flags);

// Destroys the heap with all module data, clears the statistics and the module name. Harmless
// when nothing is loaded. Nothing may be rendering.
void unload_module(PlayerState& player);
