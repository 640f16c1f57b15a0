// The in-memory records of one loaded XM module: song, patterns, cells, instruments, samples.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wave_out.h"  // OUTPUT_RATE

struct Heap;

constexpr uint32_t MAX_CHANNELS = 32;
constexpr uint32_t MAX_INSTRUMENT_SAMPLES = 16;
constexpr uint32_t MAX_SAMPLE_FRAMES = 1u << 22;
constexpr uint32_t MAX_ENVELOPE_POINTS = 12;
constexpr uint32_t SAMPLE_MAP_NOTES = 96;
constexpr uint16_t EMPTY_PATTERN_ROWS = 64;
constexpr uint8_t NOTE_KEY_OFF = 97;
constexpr uint16_t LINEAR_FREQUENCIES = 1;
constexpr size_t SONG_NAME_LENGTH = 20;
constexpr size_t INSTRUMENT_NAME_LENGTH = 22;

// Private-heap ceiling: no real module comes near it, and a hostile header that declares
// gigabytes of samples fails with "out of memory" instead of exhausting the machine.
constexpr size_t MAX_HEAP_BYTES = size_t{256} << 20;

// Envelope type bits.
constexpr uint8_t ENVELOPE_ON = 1;
constexpr uint8_t ENVELOPE_SUSTAIN = 2;
constexpr uint8_t ENVELOPE_LOOP = 4;

// Sample loop types; any other value plays like LOOP_NONE.
constexpr uint8_t LOOP_NONE = 0;
constexpr uint8_t LOOP_FORWARD = 1;
constexpr uint8_t LOOP_PINGPONG = 2;

constexpr uint8_t PACKING_ADPCM = 0xAD;

struct Cell {
  uint8_t note;        // 0 none, 1..96 notes, 97 and above key off
  uint8_t instrument;  // 0 none, else 1..instrument_count
  uint8_t volume;      // volume column command
  uint8_t effect;      // 0..0x21
  uint8_t parameter;
};
static_assert(sizeof(Cell) == 5);

struct Pattern {
  uint16_t row_count;     // at least 1
  uint16_t packed_size;   // the file's packed size; 0 = every cell empty
  uint32_t stored_cells;  // cells held in `cells`; every later one is empty
  // The first stored_cells of row_count x channel_count cells, row after row: a file that
  // ends inside a pattern holds no more, and a header may claim far more than it holds.
  const Cell* cells;
};

// The empty cell every pattern cell past its stored ones reads as.
extern const Cell empty_cell;

// Cell `index` (row x channel_count + channel) of `pattern`.
inline const Cell& pattern_cell(const Pattern& pattern, uint32_t index) {
  return index < pattern.stored_cells ? pattern.cells[index] : empty_cell;
}

struct EnvelopePoint {
  uint16_t tick;
  uint16_t value;  // 0..64
};

// Frames kept around every sample's data so the mixer may read a little outside the sound
// without testing indexes: zeros in front, and after the `length + SAMPLE_GUARD_FRAMES` frames
// of the record as many zero frames again. One step of the mixer is below 256 frames.
constexpr uint32_t SAMPLE_GUARD_FRAMES = 3;
constexpr uint32_t SAMPLE_PAD_FRAMES = 260;

struct Sample {
  uint32_t length;       // frames, below MAX_SAMPLE_FRAMES
  uint32_t loop_start;   // 0 without a loop
  uint32_t loop_length;  // == length without a loop; loop_start + loop_length <= length
  uint8_t volume;
  int8_t finetune;  // 1/128 semitone; E5x changes it while playing
  uint8_t is_16bit;
  uint8_t panning;
  int8_t relative_note;
  uint8_t packing;
  uint8_t loop_type;
  char name[INSTRUMENT_NAME_LENGTH + 1];  // shown by the command-line player only
  int16_t* data;  // length + SAMPLE_GUARD_FRAMES frames, padded on both sides (see above)
  uint16_t slot;  // the sample's entry in a play's finetunes (sample_slot); 0 = empty_sample
};

// A play keeps each sample's finetune apart from the module, since E5x changes it while
// playing: one entry per instrument sample, and entry 0 for empty_sample.
constexpr uint32_t SAMPLE_SLOTS = 1 + 256 * MAX_INSTRUMENT_SAMPLES;
constexpr uint16_t sample_slot(uint32_t instrument_number, uint32_t sample_index) {
  return static_cast<uint16_t>(1 + (instrument_number - 1) * MAX_INSTRUMENT_SAMPLES + sample_index);
}

struct Instrument {
  const Sample* samples[MAX_INSTRUMENT_SAMPLES];  // null where there is no such sample
  uint8_t sample_map[SAMPLE_MAP_NOTES];           // sample number per 0-based note
  EnvelopePoint volume_envelope[MAX_ENVELOPE_POINTS];
  EnvelopePoint panning_envelope[MAX_ENVELOPE_POINTS];
  uint8_t volume_point_count;
  uint8_t panning_point_count;
  uint8_t volume_sustain;
  uint8_t volume_loop_start;
  uint8_t volume_loop_end;
  uint8_t panning_sustain;
  uint8_t panning_loop_start;
  uint8_t panning_loop_end;
  uint8_t volume_type;   // ENVELOPE_* bits; 0 when volume_point_count < 2
  uint8_t panning_type;  // ENVELOPE_* bits; 0 when panning_point_count < 2
  uint8_t vibrato_type;
  uint8_t vibrato_sweep;
  uint8_t vibrato_depth;
  uint8_t vibrato_rate;
  uint16_t fadeout;      // twice the file's value, in 16 bits
  uint8_t sample_count;  // samples the file declared (0..16); shown by the command-line player
  char name[INSTRUMENT_NAME_LENGTH + 1];  // shown by the command-line player only
};

// What the loader made of one module, read-only once loaded: every play of the module reads
// the same header values and records, and keeps what it changes in its own Song.
struct Module {
  const Pattern* patterns;        // pattern_count records
  const Instrument* instruments;  // instrument_count records, or &empty_instrument when none
  uint32_t channel_count;         // 1..MAX_CHANNELS
  uint16_t song_length;           // 1..256
  uint16_t restart_position;
  uint16_t pattern_count;
  uint16_t instrument_count;  // 0..255
  uint16_t flags;             // LINEAR_FREQUENCIES
  uint16_t default_speed;
  uint16_t default_bpm;
  uint8_t order_table[256];
  char name[SONG_NAME_LENGTH + 1];
};

// A play of a module: the module it reads, and the fields the song clock and the effects
// change while it plays. Any number of songs may read one module.
struct Song {
  const Module* module;  // outlives the song

  uint32_t tick_frames_left;
  int32_t global_volume;  // 0..64
  int32_t tick;
  int32_t speed;
  int32_t order;
  int32_t row;
  int32_t pattern_delay;
  int32_t next_order;  // -1 = none
  int32_t next_row;    // -1 = none
  uint32_t elapsed_ms;
  uint32_t elapsed_remainder;  // frames x 1000 not yet counted in elapsed_ms, below the output rate
  uint8_t global_volume_slide;
  uint32_t frames_per_tick;
  uint32_t output_rate;  // output frames per second; 0 = OUTPUT_RATE
};

// A play of `module` before its start: the playback fields zero until the song clock starts.
inline Song song_of(const Module& module) {
  Song song{};
  song.module = &module;
  return song;
}

// The rate the song is played at.
inline uint32_t output_rate_of(const Song& song) {
  return song.output_rate != 0 ? song.output_rate : OUTPUT_RATE;
}

// Stands in wherever an instrument has no sample for a note: length 0, plays nothing. Its
// finetune, like every sample's, changes only in a play's own finetunes.
extern const Sample empty_sample;

// Stands in for instrument 0 of a module without instruments: no samples, envelopes off.
extern const Instrument empty_instrument;

// A zero-filled block from the player's private heap, or null when it is exhausted.
void* player_alloc(Heap* heap, size_t size);

// A sample record with room for `length` frames (plus guard and padding), zero-filled,
// `data` already pointing at frame 0. Null when the heap is exhausted.
Sample* allocate_sample(Heap* heap, uint32_t length);

// The instrument's sample for a 0-based note 0..95; empty_sample when the map entry is 16 or
// more or the instrument has no such sample.
const Sample* find_sample(const Instrument& instrument, uint32_t note);
