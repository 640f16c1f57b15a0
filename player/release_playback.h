// Taking playback down once the render thread has ended or is ending by itself: the last
// steps of player_stop, shared with the render thread's no-loop end.
#pragma once

struct PlayerState;

// next_block := 0; the device (if any) is forgotten, then reset, unprepared and closed; the
// heap (if any) is forgotten, then destroyed with all module data, and play_block, the 16
// statistics entries and the module name are cleared. Leaves the thread alone. Call with no
// render thread rendering: from the render thread itself, or after it has been joined.
void release_playback(PlayerState& player);
