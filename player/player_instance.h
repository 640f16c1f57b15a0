// The one PlayerState behind the player_* functions, for programs and tests that watch the
// output (ring, block counts) while it plays. Only the atomics may be read while a render
// thread runs; the rest once player_stop has returned.
#pragma once

struct PlayerState;

PlayerState& player_instance();
