/* Renders an XM module once through into a WAV file (48 kHz, 16-bit stereo) with libvantorell.
 *
 *   render_wav MODULE.xm OUT.wav
 *
 * The song ends where it ends by itself or where it first jumps back to a row it has played,
 * as vantorell_player_set_repeats' default (VANTORELL_PLAY_ONCE) has it. */
#include <stdint.h>
#include <stdio.h>
#include <vantorell/vantorell.h>

enum {
  RATE = VANTORELL_DEFAULT_RATE,
  CHUNK_FRAMES = 4096,
  FRAME_BYTES = 4, /* two 16-bit samples */
  HEADER_BYTES = 44
};

/* A WAV file's sizes are 32-bit: its data can hold this many frames. */
#define MAX_WAV_FRAMES ((UINT32_MAX - (HEADER_BYTES - 8)) / FRAME_BYTES)

static unsigned char* put_le(unsigned char* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *at++ = (unsigned char)(value >> (8 * i));
  return at;
}

static unsigned char* put_id(unsigned char* at, const char* id) {
  for (int i = 0; i < 4; ++i) *at++ = (unsigned char)id[i];
  return at;
}

/* The canonical 44-byte header of 16-bit stereo PCM at RATE for `frames` frames. */
static int write_header(FILE* out, uint32_t frames) {
  unsigned char header[HEADER_BYTES];
  unsigned char* at = put_id(header, "RIFF");
  at = put_le(at, HEADER_BYTES - 8 + frames * FRAME_BYTES, 4);
  at = put_id(at, "WAVE");
  at = put_id(at, "fmt ");
  at = put_le(at, 16, 4); /* format chunk size */
  at = put_le(at, 1, 2);  /* PCM */
  at = put_le(at, 2, 2);  /* channels */
  at = put_le(at, RATE, 4);
  at = put_le(at, RATE * FRAME_BYTES, 4);
  at = put_le(at, FRAME_BYTES, 2);
  at = put_le(at, 16, 2); /* bits per sample */
  at = put_id(at, "data");
  put_le(at, frames * FRAME_BYTES, 4);
  return fwrite(header, 1, sizeof header, out) == sizeof header;
}

/* Renders the whole song into `out` after its header; returns the frame count, or -1. */
static int64_t render_song(vantorell_player* player, FILE* out) {
  static int16_t samples[CHUNK_FRAMES * 2];
  static unsigned char bytes[CHUNK_FRAMES * FRAME_BYTES];
  uint32_t total = 0;
  uint32_t rendered;
  do {
    if (vantorell_render_s16(player, samples, CHUNK_FRAMES, &rendered) != VANTORELL_OK) {
      fprintf(stderr, "render: %s\n", vantorell_error(player));
      return -1;
    }
    if (rendered > MAX_WAV_FRAMES - total) {
      fprintf(stderr, "the song is longer than a WAV file holds: cut at its limit\n");
      rendered = MAX_WAV_FRAMES - total;
    }
    /* WAV samples are little-endian whatever the machine. */
    unsigned char* at = bytes;
    for (uint32_t i = 0; i < rendered * 2; ++i) at = put_le(at, (uint16_t)samples[i], 2);
    if (fwrite(bytes, FRAME_BYTES, rendered, out) != rendered) return -1;
    total += rendered;
  } while (rendered == CHUNK_FRAMES);
  return total;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: render_wav MODULE.xm OUT.wav\n");
    return 2;
  }
  vantorell_module* module;
  if (vantorell_module_load_file(argv[1], &module) != VANTORELL_OK) {
    fprintf(stderr, "%s: %s\n", argv[1], vantorell_error(NULL));
    return 1;
  }
  /* A module may serve any number of players; this one plays it once at RATE. */
  vantorell_player* player;
  if (vantorell_player_create(module, RATE, &player) != VANTORELL_OK) {
    fprintf(stderr, "%s: %s\n", argv[1], vantorell_error(NULL));
    vantorell_module_free(module);
    return 1;
  }

  int ok = 0;
  FILE* out = fopen(argv[2], "wb");
  if (out != NULL) {
    /* The header is written again with the real length once the song has been rendered. */
    int64_t frames = write_header(out, 0) ? render_song(player, out) : -1;
    ok = frames >= 0 && fseek(out, 0, SEEK_SET) == 0 && write_header(out, (uint32_t)frames);
    ok = fclose(out) == 0 && ok;
  }
  if (!ok) fprintf(stderr, "%s: could not write the WAV file\n", argv[2]);

  vantorell_player_free(player);
  vantorell_module_free(module);
  return ok ? 0 : 1;
}
