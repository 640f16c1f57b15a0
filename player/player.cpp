// The public player over one global PlayerState: player_play puts the load, the device, the
// pre-filled ring and the render thread together; player_stop takes them down.
#include "player/player.h"

#include <cstdio>

#include "platform/thread.h"
#include "platform/wave_out.h"
#include "player/heard_block.h"
#include "player/player_instance.h"
#include "player/player_state.h"
#include "player/prepare_playback.h"
#include "player/release_playback.h"
#include "player/render_block.h"
#include "player/render_thread.h"

namespace {

constexpr int32_t VOLUME_DIVISOR_BASE = 80;  // volume v in 1..64 divides by 80 - v
constexpr size_t ERROR_TEXT_SIZE = 128;
constexpr uint32_t PLAYING = 1;  // player_play's result on success

PlayerState player;
uint64_t end_after_frames = NO_OUTPUT_END;
uint64_t start_at_frames = 0;  // player_start_at
char error_text[ERROR_TEXT_SIZE];
PlayerFailure failure = PlayerFailure::NONE;

void set_error(PlayerFailure what, const char* text) {
  failure = what;
  std::snprintf(error_text, sizeof error_text, "%s", text);
}

// Clean-up of a failed start: all of player_stop, then the failure result.
uint32_t fail(PlayerFailure what, const char* reason) {
  player_stop();
  set_error(what, reason);
  return 0;
}

// The loaded song onwards: the ring pre-filled, the device started, the render thread.
uint32_t start_output();

}  // namespace

PlayerState& player_instance() {
  return player;
}

uint32_t player_play(const void* source, uintptr_t size_or_module, uint32_t flags) {
  player_stop();
  set_error(PlayerFailure::NONE, "");
  if (!source) {
    set_error(PlayerFailure::NO_SOURCE, "no module given");
    return 0;
  }
  // The device opens before the load (which also sets the flags, clears voices and channels
  // and starts the song clock); a failed open shows as a failed write below.
  wave_out_open(&player.device);
  LoadError load_error{};
  if (!prepare_playback(player, source, size_or_module, flags, &load_error))
    return fail(PlayerFailure::NOT_LOADED,
                load_error.text[0] != '\0' ? load_error.text : "not a module");
  return start_output();
}

uint32_t player_play_module(const vantorell_module* module, uint32_t flags) {
  player_stop();
  set_error(PlayerFailure::NONE, "");
  if (!module) {
    set_error(PlayerFailure::NO_SOURCE, "no module given");
    return 0;
  }
  wave_out_open(&player.device);
  prepare_module_playback(player, *module, flags);
  // The blocks before the start move the voices as mixing would, with the mutes applied, so
  // the first block heard is the one playing from the start renders there.
  apply_muted_channels(player);
  Play& play = player.play;
  while (!play.ended && play.song_frames + BLOCK_FRAMES <= start_at_frames) play_skip_block(play);
  return start_output();
}

namespace {

uint32_t start_output() {
  player.song_frame_limit.store(end_after_frames, std::memory_order_relaxed);

  player.header.data = player.ring_buffer;
  player.header.length = RING_BYTES;
  wave_out_prepare(player.device, &player.header);
  for (uint32_t block = 0; block < RING_BLOCKS; ++block) render_block(player);
  publish_heard(player, 0);

  player.stop_requested.store(0, std::memory_order_relaxed);
  if (wave_out_write(player.device, &player.header) != WAVE_OUT_OK)
    return fail(PlayerFailure::NO_DEVICE, "no audio device could be opened");
  player.playing.store(1, std::memory_order_relaxed);  // before the thread can end the song
  Thread* thread = thread_create(render_thread_main, &player);
  if (!thread) return fail(PlayerFailure::NO_THREAD, "the render thread could not be created");
  player.thread = thread;
  thread_raise_priority(thread);  // normal priority works too, with less slack
  return PLAYING;
}

}  // namespace

void player_stop() {
  if (player.thread) {
    // If the song end got there first, the thread tears down and this store changes nothing.
    player.stop_requested.store(STOP_BY_CALLER, std::memory_order_release);
    thread_join(static_cast<Thread*>(player.thread));
  }
  player.thread = nullptr;
  release_playback(player);
  player.playing.store(0, std::memory_order_relaxed);
}

void player_start_at(uint64_t frames) {
  start_at_frames = frames;
}

void player_set_muted(uint32_t channels) {
  player.muted_channels.store(channels, std::memory_order_relaxed);
}

void player_end_after(uint64_t frames) {
  end_after_frames = frames != 0 ? frames : NO_OUTPUT_END;
}

void player_end_playing_after(uint64_t frames) {
  player.song_frame_limit.store(frames != 0 ? frames : NO_OUTPUT_END, std::memory_order_relaxed);
}

void player_pause() {
  player.paused.store(1, std::memory_order_relaxed);
}

void player_resume() {
  player.paused.store(0, std::memory_order_relaxed);
}

int32_t player_set_volume(int32_t volume) {
  int32_t divisor = UNITY_VOLUME_DIVISOR;
  if (volume == 0)
    divisor = SILENT_DIVISOR;
  else if (volume >= 1 && volume <= MAX_PLAYER_VOLUME)
    divisor = VOLUME_DIVISOR_BASE - volume;
  player.volume_divisor.store(divisor, std::memory_order_relaxed);
  return divisor;
}

uint32_t player_get_levels() {
  return player.heard_levels.load(std::memory_order_relaxed);
}

uint32_t player_get_time() {
  return player.heard_time_ms.load(std::memory_order_relaxed);
}

uint32_t player_get_position() {
  return player.heard_position.load(std::memory_order_relaxed);
}

uint32_t player_playing() {
  return player.playing.load(std::memory_order_acquire);
}

PlayerFailure player_failure() {
  return failure;
}

const char* player_error() {
  return error_text;
}
