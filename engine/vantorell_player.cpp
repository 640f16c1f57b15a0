// The public interface's players: a Play of a shared module at the caller's rate, rendered a
// block ahead so the mixer's chunks fall where the device player's do (the ramps' levels are
// rounded at every chunk end), and handed out in whatever counts the caller asks for.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/error_text.h"
#include "engine/song_flow.h"
#include "mixer/block_conversion.h"

namespace {

constexpr float S16_FULL_SCALE = 32768.0f;
constexpr uint64_t MS_PER_SECOND = 1000;

uint64_t repeat_frames(const SongDuration& length) {
  return length.frames > length.loop_frames ? length.frames - length.loop_frames : length.frames;
}

// Once (or a song cut off by the length pass): where the length ends. With repeats the song
// ends where it returns to its loop point once more than allowed, as the play sees it: later
// passes may last longer or shorter than the first (a speed set inside the loop carries over).
void set_end(const vantorell_player& player, Play& play) {
  const bool forever = player.repeats == VANTORELL_REPEAT_FOREVER;
  play.end_frame = forever || (player.repeats > 0 && !player.length.capped) ? NO_END_FRAME
                                                                            : player.length.frames;
  play.return_limit = forever ? UINT32_MAX : static_cast<uint32_t>(player.repeats);
}

// `play` at the song's start, with the player's rate, loop point and repeats.
void start_play(const vantorell_player& player, Play& play) {
  play.sequencer.song = player.module->song;
  play.sequencer.song.output_rate = player.rate;
  play_start(play);
  if (!player.length.capped) {
    play.first_return_frame = player.length.frames;
    play.pass_frames = repeat_frames(player.length);
  }
  set_end(player, play);
}

// Back to the song's start, nothing rendered.
void restart(vantorell_player& player) {
  Play& play = player.play;
  const uint32_t muted = play.muted;
  start_play(player, play);
  play.muted = muted;
  player.block_read = 0;
  player.event_next = 0;
  player.frames_out = 0;
  player.last_tick = {};
  player.block_converted = false;
  player.queue_count = 0;
  player.queue_read = 0;
}

void next_block(vantorell_player& player, bool mix = true) {
  Play& play = player.play;
  if (play.tick_count > 0) player.last_tick = play.ticks[play.tick_count - 1];
  if (mix)
    play_render_block(play);
  else
    play_skip_block(play);
  player.block_read = 0;
  player.event_next = 0;
  player.block_converted = false;
}

// Hands the block's events before frame `until` to the queue, at `offset` + their distance
// from the block's first unread frame.
void queue_events(vantorell_player& player, uint32_t until, uint32_t offset) {
  const Play& play = player.play;
  // The end lies just past the block's last frame: owed once that frame is handed out.
  const bool tail = until == play.block_frames && play.ended;
  for (; player.event_next < play.event_count; ++player.event_next) {
    const PlayEvent& event = play.events[player.event_next];
    if (event.frame > until || (event.frame == until && !tail)) break;
    if (player.queue_count == VANTORELL_EVENT_QUEUE) continue;
    player.queue[player.queue_count++] = {event.kind, offset + (event.frame - player.block_read),
                                          event.order, event.row};
  }
}

template <typename Out, typename Copy>
vantorell_status render(vantorell_player* player, Out* out, uint32_t frames, uint32_t* rendered,
                        Copy copy) {
  if (rendered) *rendered = 0;
  if (!player || (!out && frames > 0))
    return player ? fail(player->error, VANTORELL_ERROR_ARGUMENT, "no output buffer")
                  : VANTORELL_ERROR_ARGUMENT;
  Play& play = player->play;
  player->queue_count = 0;
  player->queue_read = 0;
  uint32_t done = 0;
  for (;;) {
    if (player->block_read == play.block_frames) {
      // The end's event lies at the block's end; it is owed once the block is used up.
      queue_events(*player, play.block_frames, done);
      if (play.ended || done == frames) break;
      next_block(*player);
      continue;
    }
    if (done == frames) break;
    const uint32_t n = std::min(frames - done, play.block_frames - player->block_read);
    queue_events(*player, player->block_read + n, done);
    copy(*player, out + 2 * size_t{done}, n);
    player->block_read += n;
    player->frames_out += n;
    done += n;
  }
  if (rendered) *rendered = done;
  return succeed(player->error);
}

void copy_s16(vantorell_player& player, int16_t* out, uint32_t n) {
  if (!player.block_converted) {
    convert_block(player.play.mix, player.block_s16, UNITY_VOLUME_DIVISOR);
    player.block_converted = true;
  }
  std::memcpy(out, player.block_s16 + 2 * size_t{player.block_read}, n * 2 * sizeof(int16_t));
}

void copy_f32(vantorell_player& player, float* out, uint32_t n) {
  const MixFrame* mix = player.play.mix + player.block_read;
  for (uint32_t i = 0; i < n; ++i) {
    out[2 * i] = mix[i].left / S16_FULL_SCALE;
    out[2 * i + 1] = mix[i].right / S16_FULL_SCALE;
  }
}

// Moves on to song frame `frame` (or the end) without handing anything out, from the start
// when it lies behind. The blocks before the target's move the voices without mixing them,
// the target's is mixed: what follows is bit for bit what playing there gives.
void seek_to(vantorell_player& player, uint64_t frame) {
  Play& play = player.play;
  if (frame < player.frames_out) restart(player);
  while (!play.ended && play.block_start + play.block_frames <= frame)
    next_block(player, frame >= play.song_frames + BLOCK_FRAMES ? false : true);
  const uint64_t in_block =
      std::min<uint64_t>(frame - std::min(frame, play.block_start), play.block_frames);
  // The tick of the frame before the target, as rendering there would leave it.
  for (uint32_t k = 0; k < play.tick_count && play.ticks[k].frame < in_block; ++k)
    player.last_tick = play.ticks[k];
  player.block_read = static_cast<uint32_t>(in_block);
  player.frames_out = play.block_start + in_block;
  player.event_next = 0;
  while (player.event_next < play.event_count &&
         play.events[player.event_next].frame < player.block_read)
    ++player.event_next;
  player.queue_count = 0;
  player.queue_read = 0;
}

}  // namespace

extern "C" {

vantorell_status vantorell_player_create(const vantorell_module* module, uint32_t rate,
                                         vantorell_player** out) {
  ErrorText& error = thread_error();
  if (!out) return fail(error, VANTORELL_ERROR_ARGUMENT, "no place for the player");
  *out = nullptr;
  if (!module) return fail(error, VANTORELL_ERROR_ARGUMENT, "no module given");
  if (rate < VANTORELL_MIN_RATE || rate > VANTORELL_MAX_RATE)
    return fail(error, VANTORELL_ERROR_ARGUMENT, "output rate outside 8000..192000 Hz");
  std::unique_ptr<vantorell_player> player(new (std::nothrow) vantorell_player{});
  if (!player) return fail(error, VANTORELL_ERROR_MEMORY, "out of memory");
  player->module = module;
  player->rate = rate;
  player->repeats = VANTORELL_PLAY_ONCE;
  const vantorell_status status = guarded(error, [&] {
    Song song = module->song;
    song.output_rate = rate;
    player->length = song_duration(song);
    return VANTORELL_OK;
  });
  if (status != VANTORELL_OK) return status;
  restart(*player);
  succeed(error);
  *out = player.release();
  return VANTORELL_OK;
}

void vantorell_player_free(vantorell_player* player) {
  delete player;
}

vantorell_status vantorell_player_set_repeats(vantorell_player* player, int32_t repeats) {
  if (!player) return VANTORELL_ERROR_ARGUMENT;
  if (repeats < VANTORELL_REPEAT_FOREVER)
    return fail(player->error, VANTORELL_ERROR_ARGUMENT, "repeats below -1");
  player->repeats = repeats;
  set_end(*player, player->play);
  return succeed(player->error);
}

vantorell_status vantorell_render_s16(vantorell_player* player, int16_t* out, uint32_t frames,
                                      uint32_t* rendered) {
  return render(player, out, frames, rendered, copy_s16);
}

vantorell_status vantorell_render_f32(vantorell_player* player, float* out, uint32_t frames,
                                      uint32_t* rendered) {
  return render(player, out, frames, rendered, copy_f32);
}

vantorell_status vantorell_player_position(const vantorell_player* player,
                                           vantorell_position* position) {
  if (!player || !position) return VANTORELL_ERROR_ARGUMENT;
  const Play& play = player->play;
  TickMark tick = player->last_tick;
  for (uint32_t k = 0; k < play.tick_count && play.ticks[k].frame < player->block_read; ++k)
    tick = play.ticks[k];
  const Song& song = play.sequencer.song;
  position->order = tick.order;
  position->pattern = tick.order >= 0 && tick.order < 256 ? song.order_table[tick.order] : 0;
  position->row = tick.row;
  position->tick = tick.tick;
  position->frame = player->frames_out;
  position->ms = player->frames_out * MS_PER_SECOND / player->rate;
  position->repeat = tick.repeat;
  position->ended = play.ended && player->block_read == play.block_frames ? 1 : 0;
  return VANTORELL_OK;
}

vantorell_status vantorell_player_end_frame(const vantorell_player* player, uint64_t* frame) {
  if (!player || !frame) return VANTORELL_ERROR_ARGUMENT;
  if (player->repeats == VANTORELL_REPEAT_FOREVER) {
    *frame = UINT64_MAX;
    return VANTORELL_OK;
  }
  if (player->repeats == VANTORELL_PLAY_ONCE || player->length.capped) {
    *frame = player->length.frames;
    return VANTORELL_OK;
  }
  // Later passes may last longer or shorter than the first: a play of its own, moved on
  // without mixing, finds the return that ends the last one.
  std::unique_ptr<Play> probe(new (std::nothrow) Play);
  if (!probe) return VANTORELL_ERROR_MEMORY;
  start_play(*player, *probe);
  while (!probe->ended) play_skip_block(*probe);
  *frame = probe->song_frames;
  return VANTORELL_OK;
}

vantorell_status vantorell_player_seek_frame(vantorell_player* player, uint64_t frame) {
  if (!player) return VANTORELL_ERROR_ARGUMENT;
  seek_to(*player, frame);
  return succeed(player->error);
}

vantorell_status vantorell_player_seek_row(vantorell_player* player, int32_t order, int32_t row) {
  if (!player) return VANTORELL_ERROR_ARGUMENT;
  // The flow alone finds the row's first start; the frames before it are then rendered.
  // Only the search allocates, so a failure leaves the player where it stood.
  uint64_t frames = 0;
  bool found = false;
  const vantorell_status status = guarded(player->error, [&] {
    Song song = player->module->song;
    song.output_rate = player->rate;
    const FlowCells cells(song);
    auto flow = std::make_unique<FlowState>();
    start_flow(*flow, song);
    while (frames < player->length.frames && begin_flow_row(*flow)) {
      if (flow->song.order == order && flow->song.row == row) {
        found = true;
        break;
      }
      const FlowRow played = run_flow_row(*flow, cells);
      frames += uint64_t{played.ticks} * std::max(flow->song.frames_per_tick, uint32_t{1});
    }
    return VANTORELL_OK;
  });
  if (status != VANTORELL_OK) return status;
  if (!found) return fail(player->error, VANTORELL_ERROR_POSITION, "the song never plays that row");
  seek_to(*player, frames);
  return succeed(player->error);
}

uint32_t vantorell_player_poll_events(vantorell_player* player, vantorell_event* events,
                                      uint32_t capacity) {
  if (!player || !events) return 0;
  const uint32_t n = std::min(capacity, player->queue_count - player->queue_read);
  std::copy_n(player->queue + player->queue_read, n, events);
  player->queue_read += n;
  return n;
}

vantorell_status vantorell_player_mute(vantorell_player* player, uint32_t channel, int muted) {
  if (!player) return VANTORELL_ERROR_ARGUMENT;
  if (channel >= player->play.sequencer.song.channel_count)
    return fail(player->error, VANTORELL_ERROR_ARGUMENT, "no such channel");
  play_mute(player->play, channel, muted != 0);
  return succeed(player->error);
}

}  // extern "C"
