#include "player/render_block.h"

#include <algorithm>
#include <cassert>

#include "engine/song_clock.h"
#include "mixer/block_conversion.h"

namespace {

// Runs the song over the BLOCK_FRAMES frames at `part` (cleared by the caller), mixing into
// them. In no-loop mode, once the last row has played all its ticks, and in any mode once the
// song has run song_frame_limit frames, sets song_ended (frames_rendered then stays where the
// song ended) and leaves the rest of the part silent; later calls then do nothing. Nothing
// happens either while no module is loaded (no heap). Rendering thread only; allocates nothing.
void advance_song(PlayerState& player, MixFrame* part) {
  assert(part >= player.mix_buffer && part + BLOCK_FRAMES <= player.mix_buffer + RING_FRAMES &&
         "the part is one block of the player's mix buffer");
  Song& song = player.sequencer.song;
  if (player.song_ended || player.heap == nullptr) return;
  uint32_t done = 0;
  uint32_t rem = song.tick_frames_left;
  const uint64_t limit = player.song_frame_limit.load(std::memory_order_relaxed);
  while (done < BLOCK_FRAMES) {
    const bool at_limit = player.frames_rendered >= limit;
    if (at_limit || (rem == 0 && !run_due_tick(player.sequencer, player.no_loop != 0))) {
      player.song_ended = true;
      break;
    }
    // As the tick's effects left it; set_tempo never gives 0, a record set up by hand might.
    if (rem == 0) rem = std::max(song.frames_per_tick, uint32_t{1});
    const uint64_t to_limit = limit - player.frames_rendered;
    const uint32_t m =
        static_cast<uint32_t>(std::min<uint64_t>({rem, BLOCK_FRAMES - done, to_limit}));
    mix_voices(player.sequencer.voices, part + done, m);
    count_elapsed(song, m);
    player.frames_rendered += m;
    rem -= m;
    done += m;
  }
  song.tick_frames_left = rem;
}

}  // namespace

void render_block(PlayerState& player) {
  assert(player.next_block < RING_BLOCKS && "next_block names one of the ring's blocks");
  const bool ended_before = player.song_ended;
  const uint64_t song_frames_before = player.frames_rendered;
  const uint32_t k = player.next_block;
  MixFrame* part = player.mix_buffer + k * BLOCK_FRAMES;
  std::fill(part, part + BLOCK_FRAMES, MixFrame{0.0f, 0.0f});
  if (player.paused.load(std::memory_order_relaxed) == 0) {
    advance_song(player, part);
    const Song& song = player.sequencer.song;
    // Release: a reader that sees these new stats also sees play_block moved past this block.
    player.block_stats[k].time_ms.store(song.elapsed_ms, std::memory_order_release);
    const uint32_t position = (static_cast<uint32_t>(song.order) << POSITION_ORDER_SHIFT) |
                              (static_cast<uint32_t>(song.row) & POSITION_ROW_MASK);
    player.block_stats[k].position.store(position, std::memory_order_release);
  }
  const uint32_t levels =
      convert_block(part, player.ring_buffer + OUTPUT_CHANNELS * BLOCK_FRAMES * k,
                    player.volume_divisor.load(std::memory_order_relaxed));
  player.next_block = (k + 1) % RING_BLOCKS;
  player.block_stats[player.next_block].levels.store(levels, std::memory_order_release);

  if (!ended_before && player.song_ended) {
    // The song ran unpaused through this block up to its end, so the end lies as far into the
    // block as the song's own frame count moved.
    player.end_output_frame = player.output_frames + (player.frames_rendered - song_frames_before);
  }
  player.output_frames += BLOCK_FRAMES;
  player.blocks_rendered.fetch_add(1, std::memory_order_release);
}
