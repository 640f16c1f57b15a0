// Taking playback down once the render thread has ended or is ending by itself: the last
// steps of player_stop, and the part of them the render thread runs at a no-loop song's end.
#pragma once

struct PlayerState;

// next_block := 0; the device (if any) is reset and unprepared, so it plays nothing and no
// longer reads the ring; the heap (if any) is forgotten, then destroyed with all module data,
// and the statistics (of every block, and those published of the block heard) and the module
// name are cleared. The device stays
// open: opening and closing it belongs to the caller's thread, since the audio system must
// be started and stopped on one thread. Call with no render thread rendering: from the render
// thread itself, or after it has been joined.
void silence_playback(PlayerState& player);

// silence_playback, then the device (if any) is forgotten and closed. Leaves the thread alone.
// The caller's thread only, after the render thread has been joined (or never started).
void release_playback(PlayerState& player);
