/* Plays an XM module through SDL2's audio device with libvantorell: SDL's audio callback renders
 * straight into the device's buffer, and the main thread shows the position until the song ends
 * or Ctrl-C.
 *
 *   play_sdl MODULE.xm
 *
 * SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw records what it plays instead. */
#include <SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <vantorell/vantorell.h>

enum { FRAME_BYTES = 4 }; /* two 16-bit samples */

/* What the callback shares with the main thread. */
typedef struct Playback {
  vantorell_player* player; /* rendered on SDL's audio thread; others lock the device first */
  SDL_atomic_t callbacks_since_end; /* 0 while the song plays */
} Playback;

/* SDL's audio thread. Only real-time-safe calls here: vantorell_render_s16 allocates nothing,
 * takes no lock and makes no system call. */
static void SDLCALL fill_audio(void* user, Uint8* stream, int bytes) {
  Playback* playback = user;
  const uint32_t frames = (uint32_t)bytes / FRAME_BYTES;
  uint32_t rendered = 0;
  vantorell_render_s16(playback->player, (int16_t*)stream, frames, &rendered);
  if (rendered < frames) {
    memset(stream + (size_t)rendered * FRAME_BYTES, 0, (size_t)(frames - rendered) * FRAME_BYTES);
    SDL_AtomicAdd(&playback->callbacks_since_end, 1);
  }
}

static int quit_requested(void) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) return 1; /* SDL turns SIGINT and SIGTERM into this */
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: play_sdl MODULE.xm\n");
    return 2;
  }
  vantorell_module* module;
  if (vantorell_module_load_file(argv[1], &module) != VANTORELL_OK) {
    fprintf(stderr, "%s: %s\n", argv[1], vantorell_error(NULL));
    return 1;
  }
  if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
    fprintf(stderr, "SDL: %s\n", SDL_GetError());
    vantorell_module_free(module);
    return 1;
  }

  /* 16-bit stereo, at the rate the device likes best: the player renders at any rate. */
  Playback playback = {0};
  SDL_AudioSpec want = {0};
  SDL_AudioSpec have;
  want.freq = VANTORELL_DEFAULT_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = fill_audio;
  want.userdata = &playback;
  SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(NULL, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  int status = 1;
  if (device == 0) {
    fprintf(stderr, "no audio device: %s\n", SDL_GetError());
  } else if (vantorell_player_create(module, (uint32_t)have.freq, &playback.player) !=
             VANTORELL_OK) {
    fprintf(stderr, "%s: %s\n", argv[1], vantorell_error(NULL));
  } else {
    SDL_PauseAudioDevice(device, 0); /* opened paused: the callback starts now */
    /* Two callbacks after the end: the buffer with the song's last frames has been played. */
    while (SDL_AtomicGet(&playback.callbacks_since_end) < 2 && !quit_requested()) {
      vantorell_position at;
      SDL_LockAudioDevice(device); /* a player is called by one thread at a time */
      vantorell_player_position(playback.player, &at);
      SDL_UnlockAudioDevice(device);
      printf("\r%3u:%02u  order %3d  row %2d", (unsigned)(at.ms / 60000),
             (unsigned)(at.ms / 1000 % 60), at.order, at.row);
      fflush(stdout);
      SDL_Delay(100);
    }
    printf("\n");
    status = 0;
  }

  if (device != 0) SDL_CloseAudioDevice(device); /* the callback has stopped when this returns */
  vantorell_player_free(playback.player);
  vantorell_module_free(module);
  SDL_Quit();
  return status;
}
