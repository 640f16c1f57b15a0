// The player's public face over its one global PlayerState: start a module from memory, a
// resource or a file, stop it, pause and resume, set the output volume, read the levels and
// the time of what is heard. Call every function from one thread, never from the render
// thread; none of them is safe against another running at the same time.
#pragma once

#include <cstdint>

#include "mixer/block_conversion.h"  // UNITY_VOLUME_DIVISOR
#include "player/sources.h"          // PLAY_FROM_MEMORY, PLAY_FROM_FILE

struct vantorell_module;

constexpr uint32_t PLAY_NO_LOOP = 8;  // end playback at the song's end instead of restarting
constexpr uint32_t PLAY_PAUSED = 16;  // start paused

// Volume divisors: UNITY_VOLUME_DIVISOR (16) is unity gain; this one silences every sample.
constexpr int32_t SILENT_DIVISOR = 2147483600;

// player_set_volume's loudest setting.
constexpr int32_t MAX_PLAYER_VOLUME = 64;

// Stops whatever plays, then loads and starts a module. `source`: the module's bytes
// (PLAY_FROM_MEMORY; `size_or_module` their count, read only during the call), a file name
// (PLAY_FROM_FILE; `size_or_module` unused), or else a resource item's name or integer id
// (`size_or_module` the program module holding it, 0 for our own). Non-zero when the module
// plays; 0 when the source is null, the heap cannot be made, the module is rejected, the
// device cannot start or the thread cannot be created, with nothing left running and the
// reason in player_error(). A no-loop song shorter than the ring still plays: the call
// succeeds and playback ends by itself once the song has been heard.
uint32_t player_play(const void* source, uintptr_t size_or_module, uint32_t flags);

// The same for a module loaded through the library, which the caller keeps (and may go on
// using on any thread) until player_stop has returned or playback has ended by itself.
uint32_t player_play_module(const vantorell_module* module, uint32_t flags);

// Ends the render thread (waiting for it), closes the device and frees the module.
// Harmless when idle; also reclaims the thread and closes the (silent) device of a song that
// ended by itself.
void player_stop();

// Every later player_play ends playback once the song has run `frames` output frames
// (48 kHz), as a no-loop song ends at its end: heard to that frame, then released. 0 removes
// the limit. Lets a program stop a song that loops back at the point its length was measured.
void player_end_after(uint64_t frames);

// The same for the song playing now, from the next rendered block on; a song that has run
// further already ends with that block. 0 removes the limit. For a length found while the
// song plays. Later player_play calls keep player_end_after's setting.
void player_end_playing_after(uint64_t frames);

// Every later player_play_module starts where the song stands at song frame `frames` (48 kHz)
// played from the start, rounded down to a rendering block (BLOCK_FRAMES): what is heard is
// what playing from the start gives from there. 0 starts at the start.
void player_start_at(uint64_t frames);

// Bit k mutes channel k (its voices ramp to silence; the song plays on), from the next
// rendered block on; clear bits unmute. Survives player_stop and later player_play calls.
void player_set_muted(uint32_t channels);

// Silence from the next rendered block on, and the song stands still; resume continues it.
void player_pause();
void player_resume();

// 0 silences, 1..MAX_PLAYER_VOLUME gives a gain of 16 / (80 - volume), anything else unity. Returns
// the new divisor. Survives player_stop and later player_play calls.
int32_t player_set_volume(int32_t volume);

// What is heard: the statistics of the block the device is playing out (not merely taken
// into a buffer of its own), followed to within the render thread's 5 ms poll.

// Mean |left| << 16 | mean |right| of the block now heard; 0 when idle.
uint32_t player_get_levels();

// Song time in ms at the end of the block now heard; 0 when idle.
uint32_t player_get_time();

// player_get_position's word (and the block statistics'): order << 16 | row.
constexpr uint32_t POSITION_ORDER_SHIFT = 16;
constexpr uint32_t POSITION_ROW_MASK = 0xFFFF;

// Order position << 16 | row playing at the end of the block now heard; 0 when idle.
uint32_t player_get_position();

// Non-zero from a successful player_play until player_stop, or until the render thread has
// silenced the device and freed the module after a no-loop song's end.
uint32_t player_playing();

// What made the last player_play fail; NONE after a success.
enum class PlayerFailure { NONE, NO_SOURCE, NOT_LOADED, NO_DEVICE, NO_THREAD };
PlayerFailure player_failure();

// Why the last failed player_play failed, one line of plain text; empty after a success.
const char* player_error();
