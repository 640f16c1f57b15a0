#include "engine/play.h"

#include <algorithm>
#include <iterator>

#include "engine/song_clock.h"
#include "sequencer/voice_update.h"

namespace {

constexpr uint64_t UNIT_STEP = uint64_t{1} << 32;  // 1.0 in 32.32
constexpr uint32_t PAIR_OFFSET = VOICE_COUNT / 2;  // channel k owns voices k and k + 32

void add_event(Play& play, int32_t kind, uint32_t frame, int32_t order, int32_t row) {
  if (play.event_count < BLOCK_EVENTS) play.events[play.event_count++] = {kind, frame, order, row};
}

TickMark mark_of(const Play& play, const Song& song, uint32_t frame) {
  return {frame, song.order, song.row, song.tick, play.returns};
}

// Whether the row about to start (the song at a due tick 0) is a return to the loop point.
// The song goes back over its order list only when a jump, a break or the restart at its end
// names an order position at or before the current one; a pattern loop moves only the row,
// inside the order, and is never a return. A song whose whole flow circles back without such
// a jump repeats in passes of equal length, counted by frames.
bool is_return(Play& play, const Song& song) {
  const int32_t to_order = song.next_order >= 0 ? song.next_order : song.order;
  const int32_t to_row = song.next_row >= 0 ? song.next_row : song.row;
  const bool jumps_back = play.last_order >= 0 && song.next_order >= 0 &&
                          song.next_order < SONG_END_ORDER && song.next_order <= play.last_order;
  if (!play.loop_known) {
    if (play.song_frames != play.first_return_frame) return false;
    play.loop_known = true;
    play.loop_by_jump = jumps_back;
    play.loop_order = to_order;
    play.loop_row = to_row;
    return true;
  }
  if (play.loop_by_jump)
    return jumps_back && to_order == play.loop_order && to_row == play.loop_row;
  return play.pass_frames > 0 && play.song_frames > play.first_return_frame &&
         (play.song_frames - play.first_return_frame) % play.pass_frames == 0;
}

void silence_muted(Play& play) {
  for (uint32_t bits = play.muted; bits != 0; bits &= bits - 1) {
    const uint32_t k = static_cast<uint32_t>(__builtin_ctz(bits));
    for (Voice* voice : {&play.sequencer.voices[k], &play.sequencer.voices[k + PAIR_OFFSET]}) {
      voice->right_target = 0;
      voice->left_target = 0;
    }
  }
}

// One due tick at `frame` of the block, with its marks and events. False when the song ended,
// by itself or at the return that would start one repeat more than allowed.
bool run_tick(Play& play, uint32_t frame) {
  Song& song = play.sequencer.song;
  const bool row_start = song.tick == 0;
  const int32_t tick = song.tick;
  const bool returns = row_start && song.next_order < SONG_END_ORDER && is_return(play, song);
  if (returns && play.returns >= play.return_limit) return false;
  if (!run_due_tick(play.sequencer, play.no_loop)) return false;
  if (row_start) {
    if (returns) {
      ++play.returns;
      add_event(play, EVENT_LOOP, frame, song.order, song.row);
    }
    add_event(play, EVENT_ROW, frame, song.order, song.row);
    play.last_order = song.order;
    play.last_row = song.row;
  }
  if (play.tick_count < BLOCK_TICK_MARKS)
    play.ticks[play.tick_count++] = {frame, song.order, song.row, tick, play.returns};
  silence_muted(play);
  return true;
}

}  // namespace

void start_sequencer(Sequencer& sequencer) {
  for (Voice& voice : sequencer.voices) voice = Voice{};
  for (Channel& channel : sequencer.channels) channel = Channel{};
  Song& song = sequencer.song;
  start_song_clock(song);
  reset_finetunes(sequencer);
  for (uint32_t k = 0; k < VOICE_COUNT; ++k) {
    sequencer.voices[k].index = k;
    sequencer.voices[k].step = UNIT_STEP;
  }
  for (uint32_t k = 0; k < song.module->channel_count && k < MAX_CHANNELS; ++k)
    sequencer.channels[k].voice = &sequencer.voices[k];
}

void play_start(Play& play) {
  start_sequencer(play.sequencer);
  play.end_frame = NO_END_FRAME;
  play.song_frames = 0;
  play.ended = false;
  play.last_order = -1;
  play.last_row = -1;
  play.first_return_frame = NO_END_FRAME;
  play.pass_frames = 0;
  play.return_limit = UINT32_MAX;
  play.returns = 0;
  play.loop_known = false;
  play.loop_by_jump = false;
  play.loop_order = -1;
  play.loop_row = -1;
  play.block_start = 0;
  play.block_frames = 0;
  play.tick_count = 0;
  play.event_count = 0;
  play.block_end_mark = {};
}

namespace {

template <bool MIX>
void run_block(Play& play) {
  if constexpr (MIX) std::fill(std::begin(play.mix), std::end(play.mix), MixFrame{0.0f, 0.0f});
  play.block_start = play.song_frames;
  play.tick_count = 0;
  play.event_count = 0;
  Song& song = play.sequencer.song;
  uint32_t done = 0;
  if (!play.ended) {
    uint32_t rem = song.tick_frames_left;
    while (done < BLOCK_FRAMES) {
      if (play.song_frames >= play.end_frame || play.returns > play.return_limit ||
          (rem == 0 && !run_tick(play, done))) {
        play.ended = true;
        add_event(play, EVENT_END, done, song.order, song.row);
        break;
      }
      // As the tick's effects left it; set_tempo never gives 0, a record set up by hand might.
      if (rem == 0) rem = std::max(song.frames_per_tick, uint32_t{1});
      const uint64_t to_end = play.end_frame - play.song_frames;
      const uint32_t m =
          static_cast<uint32_t>(std::min<uint64_t>({rem, BLOCK_FRAMES - done, to_end}));
      if constexpr (MIX)
        mix_voices(play.sequencer.voices, play.mix + done, m);
      else
        advance_voices(play.sequencer.voices, m);
      count_elapsed(song, m);
      play.song_frames += m;
      rem -= m;
      done += m;
    }
    song.tick_frames_left = rem;
    if (!play.ended && play.song_frames >= play.end_frame) {
      play.ended = true;
      add_event(play, EVENT_END, done, song.order, song.row);
    }
  }
  play.block_frames = done;
  play.block_end_mark = mark_of(play, song, done);
}

}  // namespace

void play_render_block(Play& play) {
  run_block<true>(play);
}

void play_skip_block(Play& play) {
  run_block<false>(play);
}

void play_mute(Play& play, uint32_t channel, bool muted) {
  if (channel >= MAX_CHANNELS) return;
  const uint32_t bit = uint32_t{1} << channel;
  if (muted) {
    play.muted |= bit;
    silence_muted(play);
    return;
  }
  if ((play.muted & bit) == 0) return;
  play.muted &= ~bit;
  set_targets(play.sequencer.voices[channel]);
  set_targets(play.sequencer.voices[channel + PAIR_OFFSET]);
}
