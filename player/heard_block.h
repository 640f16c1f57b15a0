// What the device is playing: its played count, and the statistics of the block it is in,
// published for the player's readers. The rendering thread's work (the caller's thread's
// before the render thread exists); real-time rules as for render_block, plus the device's
// played-count query.
#pragma once

#include "player/player_state.h"

// Reads the device's played count and publishes the statistics of the output block it lies
// in (heard_levels, heard_time_ms, heard_position). A failed query leaves the count as it was.
void track_heard(PlayerState& player);

// The output frame the device is playing out: its played count less what it played again.
uint64_t heard_output_frame(const PlayerState& player);

// Publishes the statistics of output block `block`, held to the blocks that still have their
// entry (rendered, and not yet overwritten by one STATS_BLOCKS later).
void publish_heard(PlayerState& player, uint64_t block);

// The device's taken frames have moved a whole number of rings past what was rendered: a stall
// of more than a ring. Call once rendering has caught up with the device's position.
void note_replayed_rings(PlayerState& player);
