/*
 * Silences the device and unloads the module; a full release does that first, then closes the
 * device.
 */
#include "player/release_playback.h"

#include <cassert>

#include "platform/wave_out.h"
#include "player/player_state.h"
#include "player/prepare_playback.h"

void silence_playback(PlayerState& player) {
  player.next_block = 0;
  if (player.device) {
    wave_out_reset(player.device);
    wave_out_unprepare(player.device, &player.header);
  }
  unload_module(player);
}

void release_playback(PlayerState& player) {
  assert(player.thread == nullptr && "the device is closed only after the render thread ended");
  // After a no-loop song end this resets and unprepares the still-open device a second time, while
  // unload_module returns at once because heap is null.
  silence_playback(player);
  if (player.device) {
    WaveOutDevice* device = player.device;
    player.device = nullptr;
    wave_out_close(device);
  }
}
