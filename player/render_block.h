// Rendering one ring block: the song clock and the mixer over the block's part of the float
// mix, then the conversion into the ring and the block's statistics. No device, no thread:
// the pre-fill, the render thread and the offline renderer all call this.
//
// Real-time rules: allocates nothing, takes no lock, makes no system call.
#pragma once

#include "player/player_state.h"

// Renders ring block next_block (its frames at ring_buffer + 2 * BLOCK_FRAMES * next_block)
// and moves next_block on. Unless paused, the song advances over the block; paused, the block
// is silent and the song stands still. The block's levels, and the song's time and position
// at its end, go into its statistics entry (by output block, block_stats). Keeps the count of
// output frames and, once the song has ended in this block, where in the output it ended.
void render_block(PlayerState& player);

// Brings the play's channel mutes in line with muted_channels.
void apply_muted_channels(PlayerState& player);
