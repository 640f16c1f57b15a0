#include "player/render_thread.h"

#include "platform/thread.h"
#include "platform/wave_out.h"
#include "player/heard_block.h"
#include "player/player_state.h"
#include "player/release_playback.h"
#include "player/render_block.h"

namespace {

// Reads the play position and extends it to a frame count that does not wrap. A failed
// query leaves the position as it was.
void track_device(PlayerState& player) {
  uint32_t bytes = player.position_query;
  wave_out_position(player.device, &bytes);
  player.device_frames += (bytes - player.position_query) / OUTPUT_FRAME_BYTES;  // wraps correctly
  player.position_query = bytes;
}

bool end_heard(const PlayerState& player) {
  return heard_output_frame(player) >= player.end_output_frame;
}

}  // namespace

void render_thread_main(void* raw) {
  PlayerState& player = *static_cast<PlayerState*>(raw);
  for (;;) {
    track_device(player);
    const uint32_t playing_block = (player.position_query >> BLOCK_BYTES_SHIFT) % RING_BLOCKS;
    for (;;) {
      sleep_ms(POLL_MS);
      if (player.stop_requested.load(std::memory_order_acquire) != 0) return;
      track_heard(player);
      if (end_heard(player)) {
        // Exactly one party tears down: whoever sets stop_requested first. A caller that got
        // there first joins this thread and releases everything itself.
        uint32_t expected = 0;
        if (player.stop_requested.compare_exchange_strong(expected, STOP_AT_SONG_END,
                                                          std::memory_order_acq_rel)) {
          silence_playback(player);
          player.playing.store(0, std::memory_order_release);
        }
        return;
      }
      if (player.next_block == playing_block) {
        note_replayed_rings(player);
        break;
      }
      render_block(player);
    }
  }
}
