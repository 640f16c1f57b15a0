/*
 * Applies the options to a player in a fixed order: mutes, repeats, then at most one seek. A row
 * start takes precedence over a time start, and either is refused with a reason when the song does
 * not reach it.
 */
#include "apps/song_start.h"

#include <cmath>

#include "apps/song_time.h"

uint32_t module_channels(uint32_t muted, uint32_t channel_count) {
  // Shifting a 32-bit value by 32 is undefined, hence the separate case. With 4 channels the mask
  // is 0xF, so muted 0x12 becomes 0x2.
  return channel_count >= 32 ? muted : muted & ((1u << channel_count) - 1);
}

bool start_player(vantorell::Player& player, const vantorell::Module& module,
                  const Options& options, uint32_t rate, std::string& reason) {
  // A list may name channels a module lacks: one list serves every FILE.
  const uint32_t channels = module.info().channel_count;
  const uint32_t muted = module_channels(options.muted, channels);
  for (uint32_t channel = 0; channel < channels; ++channel)
    if (muted & (1u << channel)) player.mute(channel, true);
  player.set_repeats(options.loop ? VANTORELL_REPEAT_FOREVER : options.repeats);
  if (options.start_order != NO_START_ORDER) {
    if (player.seek_row(options.start_order, options.start_row) != VANTORELL_OK) {
      reason = "--order " + std::to_string(options.start_order) + ":" +
               std::to_string(options.start_row) + ": the song never plays that row";
      return false;
    }
    return true;
  }
  if (options.start_seconds > 0) {
    const uint64_t frame = static_cast<uint64_t>(std::llrint(options.start_seconds * rate));
    const uint64_t end = player.end_frame();
    // A start exactly at the end is refused too, as no frame would be left to play.
    if (frame >= end) {
      reason = "--start lies past the song's end at " + song_time_text(end, rate);
      return false;
    }
    player.seek_frame(frame);
  }
  return true;
}
