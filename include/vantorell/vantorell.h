/* Vantorell: an XM (FastTracker 2) module replayer that renders into the caller's buffer.
 *
 * Two objects:
 *   vantorell_module  a loaded module. Read-only once loaded: any number of players, on any
 *                     threads, may play it at the same time. Free it after its last player.
 *   vantorell_player  one play of a module at one output rate: the song position, the
 *                     channels and the voices. Renders interleaved stereo frames on demand.
 *
 * Threads. Functions taking a `const vantorell_module*` may be called from any thread at any
 * time while the module lives. A player belongs to whichever thread calls it: calls on one
 * player must not overlap (the caller serialises them), calls on different players never
 * interfere. Nothing in the library starts a thread or calls back from another thread.
 *
 * Real time. vantorell_render_s16/_f32, vantorell_player_poll_events, vantorell_player_position
 * and vantorell_player_mute never allocate, take no lock and make no system call, so they may
 * be called from an audio callback. Everything else may allocate and is for ordinary threads.
 *
 * Errors. Every call that can fail returns a vantorell_status; VANTORELL_OK (0) is success.
 * vantorell_error() gives the reason of an object's last failure as one line of plain text.
 * A failed call changes nothing but that reason. Calls on a const module, which other
 * threads may be using, leave their reason with the calling thread (vantorell_error(NULL)).
 *
 * Units. Frames are stereo frames at the player's output rate; times in ms are song time.
 * The 16-bit output is exactly what the built-in device player plays at 48000 Hz.
 */
#ifndef VANTORELL_H
#define VANTORELL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && defined(VANTORELL_SHARED)
#ifdef VANTORELL_BUILDING
#define VANTORELL_API __declspec(dllexport)
#else
#define VANTORELL_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define VANTORELL_API __attribute__((visibility("default")))
#else
#define VANTORELL_API
#endif

typedef enum vantorell_status {
  VANTORELL_OK = 0,
  VANTORELL_ERROR_ARGUMENT = -1, /* a null pointer, or a value out of its documented range */
  VANTORELL_ERROR_MODULE = -2,   /* not an XM module the loader accepts ("33 channels") */
  VANTORELL_ERROR_MEMORY = -3,   /* out of memory, or beyond the module size limit */
  VANTORELL_ERROR_IO = -4,       /* the file or stream could not be opened, read or seeked */
  VANTORELL_ERROR_POSITION = -5, /* a seek to an order and row the song never plays */
  VANTORELL_ERROR_INTERNAL = -6  /* an unexpected failure inside the library (a fault of ours) */
} vantorell_status;

typedef struct vantorell_module vantorell_module;
typedef struct vantorell_player vantorell_player;

/* The reason for the last failure of `module_or_player` (a vantorell_module* or a
 * vantorell_player*), one line without a newline; "" when its last call succeeded. With NULL:
 * the last failed load or player creation on the calling thread. The text stays valid until
 * the next call on the same object (or, for NULL, the next load or creation on the thread). */
VANTORELL_API const char* vantorell_error(const void* module_or_player);

/* ---- Loading --------------------------------------------------------------------------- */

/* Origins for vantorell_stream.seek. */
#define VANTORELL_SEEK_SET 0
#define VANTORELL_SEEK_CUR 1
#define VANTORELL_SEEK_END 2

/* A module read through the caller's callbacks. Called only during vantorell_module_load_stream,
 * on the caller's thread; `user` is passed back unchanged. */
typedef struct vantorell_stream {
  /* Copies up to `bytes` bytes into `buffer`; returns how many (0 at the end), or -1 on error. */
  int64_t (*read)(void* user, void* buffer, size_t bytes);
  /* Moves the read position; returns the new position from the start, or -1 when it cannot
   * (a pipe). May be NULL for a stream that cannot seek; the loader then fails with
   * VANTORELL_ERROR_IO, since XM modules need one seek past the header. */
  int64_t (*seek)(void* user, int64_t offset, int origin);
  void* user;
} vantorell_stream;

/* Loads a module from `size` bytes at `data`, which are copied: the caller may free them on
 * return (no bytes at all fail as "empty", whatever `data` is). On success *module is the new
 * module; on failure *module is NULL and
 * vantorell_error(NULL) says why. Any thread. */
VANTORELL_API vantorell_status vantorell_module_load_memory(const void* data, size_t size,
                                                            vantorell_module** module);

/* Loads a module from the file at `path` (a file name in the system's encoding): the file is read
 * whole, up to the module size limit (256 MiB, VANTORELL_ERROR_MEMORY beyond it), and loaded as
 * vantorell_module_load_memory loads the same bytes. */
VANTORELL_API vantorell_status vantorell_module_load_file(const char* path,
                                                          vantorell_module** module);

/* Loads a module through `stream`'s callbacks. */
VANTORELL_API vantorell_status vantorell_module_load_stream(const vantorell_stream* stream,
                                                            vantorell_module** module);

/* Frees a module and all its data. Every player of it must be freed first. NULL is harmless. */
VANTORELL_API void vantorell_module_free(vantorell_module* module);

/* What the module's header says. */
typedef struct vantorell_module_info {
  char name[21];          /* song name as stored, zero-terminated (not converted) */
  uint32_t channel_count; /* 1..32 */
  uint32_t song_length;   /* orders, 1..256 */
  uint32_t restart_position;
  uint32_t pattern_count;
  uint32_t instrument_count;
  uint32_t default_speed; /* ticks per row */
  uint32_t default_bpm;
  int linear_frequencies; /* non-zero: linear periods; 0: Amiga periods */
} vantorell_module_info;

VANTORELL_API vantorell_status vantorell_module_get_info(const vantorell_module* module,
                                                         vantorell_module_info* info);

/* The pattern played at order position `order` (below song_length). */
VANTORELL_API vantorell_status vantorell_module_order(const vantorell_module* module,
                                                      uint32_t order, uint32_t* pattern);

/* Pattern `pattern`'s row count, and whether the file stored it empty (every cell blank). */
VANTORELL_API vantorell_status vantorell_module_pattern(const vantorell_module* module,
                                                        uint32_t pattern, uint32_t* rows,
                                                        int* empty);

/* Envelope bits of vantorell_instrument_info. */
#define VANTORELL_ENVELOPE_ON 1
#define VANTORELL_ENVELOPE_SUSTAIN 2
#define VANTORELL_ENVELOPE_LOOP 4

typedef struct vantorell_instrument_info {
  char name[23];            /* as stored, zero-terminated */
  uint32_t sample_count;    /* samples the file declares, 0..16 */
  uint32_t volume_envelope; /* VANTORELL_ENVELOPE_* bits; 0 with fewer than 2 points */
  uint32_t volume_points;
  uint32_t panning_envelope;
  uint32_t panning_points;
  uint32_t fadeout; /* volume lost per tick after key-off, of 65536 */
} vantorell_instrument_info;

/* Instrument `instrument` (1..instrument_count). */
VANTORELL_API vantorell_status vantorell_module_instrument(const vantorell_module* module,
                                                           uint32_t instrument,
                                                           vantorell_instrument_info* info);

/* Loop types of vantorell_sample_info; any other value plays without a loop. */
#define VANTORELL_LOOP_NONE 0
#define VANTORELL_LOOP_FORWARD 1
#define VANTORELL_LOOP_PINGPONG 2

typedef struct vantorell_sample_info {
  char name[23];        /* as stored, zero-terminated */
  uint32_t length;      /* frames */
  uint32_t loop_start;  /* frames */
  uint32_t loop_length; /* frames */
  uint32_t loop_type;   /* VANTORELL_LOOP_*, or the value stored */
  uint32_t volume;      /* 0..64 */
  uint32_t panning;     /* 0..255, 128 the centre */
  int32_t finetune;     /* 1/128 semitone, as loaded */
  int32_t relative_note;
  int is_16bit; /* non-zero: stored as 16-bit frames */
  int packed;   /* non-zero: stored 4-bit delta packed */
} vantorell_sample_info;

/* Sample `sample` (0..15) of instrument `instrument`; VANTORELL_ERROR_ARGUMENT when the
 * instrument has no such sample. */
VANTORELL_API vantorell_status vantorell_module_sample(const vantorell_module* module,
                                                       uint32_t instrument, uint32_t sample,
                                                       vantorell_sample_info* info);

/* How long the song plays once from its start, found by replaying its flow (speeds, tempos,
 * jumps, breaks, pattern loops and delays) without mixing. */
typedef struct vantorell_length {
  uint64_t frames; /* at the rate asked for */
  uint64_t ms;     /* frames in milliseconds, rounded down */
  int loops;       /* non-zero: the song goes back to a row it played (the length ends there) */
  int capped;      /* non-zero: cut off at 24 hours; neither: the song ends by itself */
} vantorell_length;

/* The song's length at `rate` Hz (8000..192000), as a player at that rate plays it once.
 * Allocates and takes time in proportion to the song's rows (well under a millisecond a
 * minute of music); any thread. */
VANTORELL_API vantorell_status vantorell_module_length(const vantorell_module* module,
                                                       uint32_t rate, vantorell_length* length);

/* ---- Players --------------------------------------------------------------------------- */

#define VANTORELL_MIN_RATE 8000
#define VANTORELL_MAX_RATE 192000
#define VANTORELL_DEFAULT_RATE 48000

/* Creates a player of `module` at `rate` Hz (VANTORELL_MIN_RATE..VANTORELL_MAX_RATE), at the
 * song's start, playing it once. 48000 gives the engine's native bits; other rates scale the
 * pitch step, the tick length in frames and the frequency cap (volume ramps stay 139 frames).
 * The module must outlive the player. On failure *player is NULL and vantorell_error(NULL)
 * says why. Allocates (about 140 KiB, plus the length pass); any thread. */
VANTORELL_API vantorell_status vantorell_player_create(const vantorell_module* module,
                                                       uint32_t rate, vantorell_player** player);

/* Frees a player. NULL is harmless. Not during a call on the same player. */
VANTORELL_API void vantorell_player_free(vantorell_player* player);

/* Repeats: how many times the song plays again after its first time through. */
#define VANTORELL_PLAY_ONCE 0
#define VANTORELL_REPEAT_FOREVER (-1)

/* 0 (the default): the song ends where its length (vantorell_module_length) ends, which is
 * where it first returns to its loop point (the row it goes back to, or for a song that ends by
 * itself the restart position's row 0); N > 0: it plays on and ends where it returns to that
 * point for the (N+1)-th time, so the part it loops back to plays exactly N more times however
 * long each pass lasts (a speed or tempo set inside the loop carries over the return);
 * VANTORELL_REPEAT_FOREVER: it never ends. Counts from the song's start, so it may
 * be changed at any time; a song already past the new end ends at the next render. */
VANTORELL_API vantorell_status vantorell_player_set_repeats(vantorell_player* player,
                                                            int32_t repeats);

/* The song frame (from the start) at which the player ends with its repeats as set now, or
 * UINT64_MAX with VANTORELL_REPEAT_FOREVER. What a writer needs to know before the first frame
 * (a WAV header): frames still to come = this less vantorell_player_position's frame. With
 * repeats, passes can differ in length, so the song's flow is run through to its end without
 * mixing (a fraction of a render's time); allocates. Not real-time safe. */
VANTORELL_API vantorell_status vantorell_player_end_frame(const vantorell_player* player,
                                                          uint64_t* frame);

/* Renders up to `frames` frames into `out` (2 * frames values: left, right, left, ...).
 * *rendered (may be NULL) receives the count, below `frames` only at the song's end (0 once it
 * has ended). s16: the engine's 16-bit output. f32: the same mix unrounded and unclamped, in
 * units where 1.0 is 16-bit full scale (peaks can exceed 1.0). Real-time safe. */
VANTORELL_API vantorell_status vantorell_render_s16(vantorell_player* player, int16_t* out,
                                                    uint32_t frames, uint32_t* rendered);
VANTORELL_API vantorell_status vantorell_render_f32(vantorell_player* player, float* out,
                                                    uint32_t frames, uint32_t* rendered);

/* Where the song stands after the frames rendered so far. */
typedef struct vantorell_position {
  int32_t order;   /* order position of the row playing */
  int32_t pattern; /* its pattern */
  int32_t row;
  int32_t tick;    /* tick within the row, 0 = the row's first */
  uint64_t frame;  /* frames rendered since the song's start (seeks move it) */
  uint64_t ms;     /* frame in milliseconds, rounded down */
  uint32_t repeat; /* returns to the loop point so far (VANTORELL_EVENT_LOOP) */
  int ended;       /* non-zero once the song has ended (see vantorell_player_set_repeats) */
} vantorell_position;

/* Real-time safe. */
VANTORELL_API vantorell_status vantorell_player_position(const vantorell_player* player,
                                                         vantorell_position* position);

/* Puts the player where playing from the start would first reach row `row` of order position
 * `order`; the frames rendered after it are bit for bit those. VANTORELL_ERROR_POSITION when
 * the song (played once) never starts that row. The row is found by replaying the song's
 * flow alone; up to the block it lies in, the song then runs with its voices moved on as
 * mixing would move them but nothing mixed (from the start when the target lies behind).
 * Not real-time safe. */
VANTORELL_API vantorell_status vantorell_player_seek_row(vantorell_player* player, int32_t order,
                                                         int32_t row);

/* The same for a song time in frames from the start (beyond the end: the player ends there).
 * Going forward continues from where the player stands; going back starts from the song's
 * start. An ended player stays ended until a seek back. */
VANTORELL_API vantorell_status vantorell_player_seek_frame(vantorell_player* player,
                                                           uint64_t frame);

/* Events inside the frames of the last render, oldest first. */
typedef enum vantorell_event_kind {
  VANTORELL_EVENT_ROW = 1,  /* a row starts */
  VANTORELL_EVENT_LOOP = 2, /* the song returns to its loop point: a repeat starts (see
                               vantorell_player_set_repeats); never for a pattern loop (E6x)
                               or any other jump back inside the song */
  VANTORELL_EVENT_END = 3   /* the song ends; nothing follows */
} vantorell_event_kind;

typedef struct vantorell_event {
  int32_t kind;   /* vantorell_event_kind */
  uint32_t frame; /* offset into the last render's frames at which it happens */
  int32_t order;  /* the row's order position (END: the last row played) */
  int32_t row;
} vantorell_event;

/* Copies up to `capacity` of the last render's events into `events` and returns how many
 * were copied; the next call returns the ones after those. Each render starts a new list; a
 * render of very short ticks can have more than fit in the player's queue
 * (VANTORELL_EVENT_QUEUE), and the ones after are dropped. Real-time safe. */
#define VANTORELL_EVENT_QUEUE 4096
VANTORELL_API uint32_t vantorell_player_poll_events(vantorell_player* player,
                                                    vantorell_event* events, uint32_t capacity);

/* Mutes (muted non-zero) or unmutes channel `channel` (0-based, below the module's channel
 * count): its voices ramp to silence over 139 frames, and back on unmute; the song plays on
 * unchanged. Real-time safe. */
VANTORELL_API vantorell_status vantorell_player_mute(vantorell_player* player, uint32_t channel,
                                                     int muted);

#ifdef __cplusplus
}
#endif

#endif /* VANTORELL_H */
