#include "module/xm_loader.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "module/sample_decoding.h"
#include "module/xm_layout.h"
#include "platform/heap.h"
#include "platform/little_endian.h"

namespace {

// XM header, as offsets into the first 336 bytes.
constexpr size_t SONG_LENGTH_OFFSET = 64;
constexpr size_t RESTART_OFFSET = 66;
constexpr size_t CHANNELS_OFFSET = 68;
constexpr size_t PATTERNS_OFFSET = 70;
constexpr size_t INSTRUMENTS_OFFSET = 72;
constexpr size_t FLAGS_OFFSET = 74;
constexpr size_t SPEED_OFFSET = 76;
constexpr size_t BPM_OFFSET = 78;
constexpr size_t ORDER_TABLE_OFFSET = 80;
constexpr uint32_t MAX_SONG_LENGTH = 256;

// Pattern header.
constexpr size_t ROWS_OFFSET = 5;
constexpr size_t PACKED_SIZE_OFFSET = 7;

// A cell byte with this bit set is a mask saying which of the five fields follow.
constexpr size_t CELL_FIELDS = sizeof(Cell);
// A mask byte naming all five fields, then the five.
constexpr size_t MAX_CELL_BYTES = 1 + CELL_FIELDS;
// Pattern data are read this many bytes at a time while the source has them whole.
constexpr int32_t CELL_CHUNK_BYTES = 4096;
// Cells made room for before decoding: a real pattern's, mostly; a longer one grows.
constexpr uint32_t FIRST_CELL_RESERVE = 64 * 32;

// Instrument header: the part every instrument has, and the part only one with samples has.
constexpr int32_t INSTRUMENT_FIRST_BYTES = 33;
constexpr int32_t INSTRUMENT_SECOND_BYTES = 208;
constexpr uint32_t INSTRUMENT_TAKEN_BYTES = INSTRUMENT_FIRST_BYTES + INSTRUMENT_SECOND_BYTES;
constexpr size_t INSTRUMENT_NAME_OFFSET = 4;
constexpr size_t SAMPLE_COUNT_OFFSET = 27;
constexpr size_t SAMPLE_HEADER_SIZE_OFFSET = 29;

// Second part, counted from its own start.
constexpr size_t VOLUME_ENVELOPE_OFFSET = 96;
constexpr size_t PANNING_ENVELOPE_OFFSET = 144;
constexpr size_t ENVELOPE_SETTINGS_OFFSET = 192;
constexpr size_t ENVELOPE_POINT_BYTES = 4;  // tick, then value
constexpr size_t ENVELOPE_VALUE_OFFSET = 2;
constexpr size_t FADEOUT_OFFSET = 206;

// Sample header.
constexpr size_t LOOP_START_OFFSET = 4;
constexpr size_t LOOP_LENGTH_OFFSET = 8;
constexpr size_t VOLUME_OFFSET = 12;
constexpr size_t FINETUNE_OFFSET = 13;
constexpr size_t TYPE_OFFSET = 14;
constexpr size_t PANNING_OFFSET = 15;
constexpr size_t RELATIVE_NOTE_OFFSET = 16;
constexpr size_t PACKING_OFFSET = 17;
constexpr size_t SAMPLE_NAME_OFFSET = 18;
constexpr uint8_t LOOP_TYPE_MASK = 0x03;

// Printable ASCII only: names may hold anything, and they end up on terminals.
constexpr uint8_t FIRST_NAME_BYTE = 0x20;
constexpr uint8_t LAST_NAME_BYTE = 0x7F;

// A source whose seeks fail (a pipe) would be read from the wrong places.
constexpr const char* CANNOT_SEEK = "cannot seek in the input";

__attribute__((format(printf, 2, 3))) uint32_t fail(LoadError* error, const char* format, ...) {
  if (error) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(error->text, sizeof error->text, format, arguments);
    va_end(arguments);
  }
  return 0;
}

void copy_name(char* name, const uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] >= FIRST_NAME_BYTE && bytes[i] <= LAST_NAME_BYTE)
      *name++ = static_cast<char>(bytes[i]);
  *name = 0;
}

// Counts the bytes a read fell short by: once a read comes up short the data have ended, and
// every later read would give nothing.
struct CountedSource {
  Source& source;
  int32_t missing = 0;
  uint8_t byte() {
    uint8_t value = 0;
    missing += 1 - source.read(&value, 1);
    return value;
  }
  void bytes(uint8_t* destination, int32_t count) {
    missing += count - source.read(destination, count);
  }
};

Cell cell_of(const uint8_t (&fields)[CELL_FIELDS], uint16_t instrument_count) {
  Cell cell = {fields[0], fields[1], fields[2], fields[3], fields[4]};
  if (cell.instrument > instrument_count) cell.instrument = 0;
  return cell;
}

// One cell from `bytes`, which hold at least MAX_CELL_BYTES; returns the bytes it took.
size_t decode_cell(const uint8_t* bytes, uint16_t instrument_count, std::vector<Cell>& cells) {
  uint8_t fields[CELL_FIELDS] = {};
  const uint8_t first = bytes[0];
  size_t taken = 1;
  if (first & XM_CELL_MASK) {
    for (size_t field = 0; field < CELL_FIELDS; ++field)
      if (first & (1u << field)) fields[field] = bytes[taken++];
  } else {
    std::memcpy(fields, bytes, CELL_FIELDS);
    taken = CELL_FIELDS;
  }
  cells.push_back(cell_of(fields, instrument_count));
  return taken;
}

// Decodes cells from chunks of the source, a read per chunk instead of one per field, each
// cell that lies whole in what the read gave, and puts the source back after the last one.
// Stops after a chunk the source could not fill: the few bytes left are for the caller.
void decode_chunks(uint32_t cell_count, uint16_t instrument_count, Source& source,
                   std::vector<Cell>& cells) {
  uint8_t chunk[CELL_CHUNK_BYTES];
  int32_t got = CELL_CHUNK_BYTES;
  while (cells.size() < cell_count && got == CELL_CHUNK_BYTES) {
    const int64_t start = source.seek(0, FILE_CURRENT);
    if (start < 0) return;
    got = std::max(source.read(chunk, CELL_CHUNK_BYTES), 0);
    size_t used = 0;
    while (cells.size() < cell_count && used + MAX_CELL_BYTES <= static_cast<size_t>(got))
      used += decode_cell(chunk + used, instrument_count, cells);
    // Back to just after the last cell, by what this read moved the source: a memory source
    // moves by what was asked for, a file by what it gave.
    const int64_t moved =
        got == CELL_CHUNK_BYTES ? CELL_CHUNK_BYTES : source.seek(0, FILE_CURRENT) - start;
    if (moved != static_cast<int64_t>(used))
      source.seek(static_cast<int32_t>(static_cast<int64_t>(used) - moved), FILE_CURRENT);
  }
}

// Decoding stops where the data end: every cell after holds nothing, as reading nothing would
// make it. So a short file with a pattern of many rows costs neither a read per byte it does
// not have nor the memory of cells it does not hold. Returns the cells decoded (the last one
// perhaps in part).
std::vector<Cell> decode_cells(uint32_t cell_count, uint16_t instrument_count, Source& source) {
  std::vector<Cell> cells;
  cells.reserve(std::min(cell_count, FIRST_CELL_RESERVE));
  decode_chunks(cell_count, instrument_count, source, cells);
  // The last few bytes, where a cell may run past the data's end: field by field.
  CountedSource counted{source};
  while (cells.size() < cell_count && counted.missing == 0) {
    uint8_t fields[CELL_FIELDS] = {};
    const uint8_t first = counted.byte();
    if (first & XM_CELL_MASK) {
      for (size_t field = 0; field < CELL_FIELDS; ++field)
        if (first & (1u << field)) fields[field] = counted.byte();
    } else {
      fields[0] = first;
      counted.bytes(fields + 1, CELL_FIELDS - 1);
    }
    cells.push_back(cell_of(fields, instrument_count));
  }
  return cells;
}

// The pattern's cells from the heap: those stored, the rest counted against the heap's ceiling
// as if they were, so a module is refused for its claims alike however much it holds.
uint32_t store_cells(Pattern& pattern, const std::vector<Cell>& stored, uint32_t cell_count,
                     Heap* heap, LoadError* error) {
  const size_t stored_bytes = stored.size() * sizeof(Cell);
  if (!heap_reserve(heap, (size_t{cell_count} - stored.size()) * sizeof(Cell)))
    return fail(error, "out of memory");
  auto* cells = static_cast<Cell*>(player_alloc(heap, stored_bytes));
  if (!cells) return fail(error, "out of memory");
  if (!stored.empty()) std::memcpy(cells, stored.data(), stored_bytes);
  pattern.cells = cells;
  pattern.stored_cells = static_cast<uint32_t>(stored.size());
  return 1;
}

uint32_t load_patterns(Module& song, Pattern* patterns, uint16_t file_patterns, uint32_t channels,
                       Source& source, Heap* heap, LoadError* error) {
  for (uint32_t p = 0; p < file_patterns; ++p) {
    uint8_t header[XM_PATTERN_HEADER_BYTES] = {};
    source.read(header, XM_PATTERN_HEADER_BYTES);
    song.channel_count = channels <= MAX_CHANNELS ? channels : 0;
    Pattern& pattern = patterns[p];
    pattern.row_count = le16(header + ROWS_OFFSET);
    pattern.packed_size = le16(header + PACKED_SIZE_OFFSET);
    if (song.channel_count == 0) return fail(error, "%u channels", channels);
    if (pattern.row_count == 0) return fail(error, "pattern %u has no rows", p);
    const uint32_t cell_count = uint32_t{pattern.row_count} * song.channel_count;
    const std::vector<Cell> stored = pattern.packed_size != 0
                                         ? decode_cells(cell_count, song.instrument_count, source)
                                         : std::vector<Cell>{};
    if (!store_cells(pattern, stored, cell_count, heap, error)) return 0;
  }
  // Patterns the order table names but the file lacks play as empty rows.
  for (uint32_t p = file_patterns; p < song.pattern_count; ++p) {
    Pattern& pattern = patterns[p];
    pattern.row_count = EMPTY_PATTERN_ROWS;
    if (!store_cells(pattern, {}, uint32_t{EMPTY_PATTERN_ROWS} * song.channel_count, heap, error))
      return 0;
  }
  return 1;
}

void decode_envelope(EnvelopePoint* points, const uint8_t* bytes) {
  for (uint32_t i = 0; i < MAX_ENVELOPE_POINTS; ++i) {
    points[i].tick = le16(bytes + i * ENVELOPE_POINT_BYTES);
    points[i].value = le16(bytes + i * ENVELOPE_POINT_BYTES + ENVELOPE_VALUE_OFFSET);
  }
}

// The one-byte fields after the envelopes, in file order.
constexpr uint8_t Instrument::*INSTRUMENT_SETTINGS[] = {
    &Instrument::volume_point_count, &Instrument::panning_point_count, &Instrument::volume_sustain,
    &Instrument::volume_loop_start,  &Instrument::volume_loop_end,     &Instrument::panning_sustain,
    &Instrument::panning_loop_start, &Instrument::panning_loop_end,    &Instrument::volume_type,
    &Instrument::panning_type,       &Instrument::vibrato_type,        &Instrument::vibrato_sweep,
    &Instrument::vibrato_depth,      &Instrument::vibrato_rate,
};
static_assert(ENVELOPE_SETTINGS_OFFSET + std::size(INSTRUMENT_SETTINGS) == FADEOUT_OFFSET);

void decode_instrument_settings(Instrument& instrument, const uint8_t* part) {
  std::memcpy(instrument.sample_map, part, SAMPLE_MAP_NOTES);
  decode_envelope(instrument.volume_envelope, part + VOLUME_ENVELOPE_OFFSET);
  decode_envelope(instrument.panning_envelope, part + PANNING_ENVELOPE_OFFSET);
  const uint8_t* settings = part + ENVELOPE_SETTINGS_OFFSET;
  for (size_t i = 0; i < std::size(INSTRUMENT_SETTINGS); ++i)
    instrument.*INSTRUMENT_SETTINGS[i] = settings[i];
  instrument.fadeout = le16(part + FADEOUT_OFFSET);
}

// Loop in frames: no loop spans the whole sound, and a loop reaching past the sound is cut
// at its end, so the mixer never plays or guards a frame outside the block.
void normalise_loop(Sample& sample) {
  const bool looped = sample.loop_type != LOOP_NONE && sample.loop_length != 0;
  if (looped && sample.loop_start < sample.length) {
    sample.loop_length = std::min(sample.loop_length, sample.length - sample.loop_start);
    return;
  }
  sample.loop_start = 0;
  sample.loop_length = sample.length;
  sample.loop_type = LOOP_NONE;
}

Sample* load_sample_header(Heap* heap, uint32_t header_bytes, Source& source) {
  uint8_t header[XM_SAMPLE_HEADER_BYTES] = {};  // fields a short header lacks stay 0
  source.read(header, static_cast<int32_t>(header_bytes));
  uint32_t length = le32(header);
  uint32_t loop_start = le32(header + LOOP_START_OFFSET);
  uint32_t loop_length = le32(header + LOOP_LENGTH_OFFSET);
  const uint8_t type = header[TYPE_OFFSET];
  if (type & XM_SAMPLE_16BIT) {
    length /= 2;
    loop_start /= 2;
    loop_length /= 2;
  }
  Sample* sample = allocate_sample(heap, length);
  if (!sample) return nullptr;
  sample->loop_start = loop_start;
  sample->loop_length = loop_length;
  sample->loop_type = type & LOOP_TYPE_MASK;
  sample->is_16bit = (type & XM_SAMPLE_16BIT) ? 1 : 0;
  sample->volume = header[VOLUME_OFFSET];
  sample->finetune = static_cast<int8_t>(header[FINETUNE_OFFSET]);
  sample->panning = header[PANNING_OFFSET];
  sample->relative_note = static_cast<int8_t>(header[RELATIVE_NOTE_OFFSET]);
  sample->packing = header[PACKING_OFFSET];
  copy_name(sample->name, header + SAMPLE_NAME_OFFSET, XM_SAMPLE_HEADER_BYTES - SAMPLE_NAME_OFFSET);
  normalise_loop(*sample);
  return sample;
}

uint32_t load_instrument(Instrument& instrument, uint32_t number, Source& source, Heap* heap,
                         LoadError* error) {
  uint8_t first[INSTRUMENT_FIRST_BYTES] = {};
  source.read(first, INSTRUMENT_FIRST_BYTES);
  const uint32_t header_size = le32(first);
  const uint8_t sample_count = first[SAMPLE_COUNT_OFFSET];
  const uint32_t sample_header_size = le32(first + SAMPLE_HEADER_SIZE_OFFSET);
  copy_name(instrument.name, first + INSTRUMENT_NAME_OFFSET, INSTRUMENT_NAME_LENGTH);
  instrument.sample_count = sample_count;

  // The header size may be smaller than what was read: the seeks then step back.
  if (sample_count != 0) {
    if (sample_count > MAX_INSTRUMENT_SAMPLES)
      return fail(error, "instrument %u has %u samples", number, sample_count);
    if (sample_header_size > XM_SAMPLE_HEADER_BYTES)
      return fail(error, "instrument %u sample header size %u", number, sample_header_size);
    uint8_t second[INSTRUMENT_SECOND_BYTES] = {};
    source.read(second, INSTRUMENT_SECOND_BYTES);
    decode_instrument_settings(instrument, second);
    if (source.seek(static_cast<int32_t>(header_size - INSTRUMENT_TAKEN_BYTES), FILE_CURRENT) < 0)
      return fail(error, "%s", CANNOT_SEEK);
  } else if (source.seek(static_cast<int32_t>(header_size - INSTRUMENT_FIRST_BYTES), FILE_CURRENT) <
             0) {
    return fail(error, "%s", CANNOT_SEEK);
  }
  instrument.fadeout = static_cast<uint16_t>(2 * instrument.fadeout);
  if (instrument.volume_point_count < 2) instrument.volume_type = 0;
  if (instrument.panning_point_count < 2) instrument.panning_type = 0;
  if (sample_count == 0) return 1;

  // All sample headers come first, then all the data in the same order.
  Sample* loaded[MAX_INSTRUMENT_SAMPLES] = {};  // the loader's own access; plays read them only
  for (uint32_t s = 0; s < sample_count; ++s) {
    loaded[s] = load_sample_header(heap, sample_header_size, source);
    if (!loaded[s]) return fail(error, "out of memory");
    loaded[s]->slot = sample_slot(number, s);
    instrument.samples[s] = loaded[s];
  }
  for (uint32_t s = 0; s < sample_count; ++s) {
    Sample& sample = *loaded[s];
    if (sample.length >= MAX_SAMPLE_FRAMES)
      return fail(error, "sample %u of instrument %u is %u frames long", s, number, sample.length);
    read_sample_data(sample, source);
    write_guard_frame(sample);
  }
  return 1;
}

}  // namespace

uint32_t xm_load(Module& song, const uint8_t (&header)[XM_HEADER_SIZE], Source& source, Heap* heap,
                 LoadError* error) {
  assert(heap != nullptr && "the player's heap is created before the loader runs");
  if (error) error->text[0] = 0;
  copy_name(song.name, header + XM_IDENTIFICATION_BYTES, SONG_NAME_LENGTH);
  const uint32_t header_size = le32(header + XM_HEADER_SIZE_ORIGIN);
  if (source.seek(static_cast<int32_t>(XM_HEADER_SIZE_ORIGIN + header_size), FILE_BEGIN) < 0)
    return fail(error, "%s", CANNOT_SEEK);

  song.song_length = le16(header + SONG_LENGTH_OFFSET);
  song.restart_position = le16(header + RESTART_OFFSET);
  const uint32_t channels = header[CHANNELS_OFFSET];
  const uint16_t file_patterns = le16(header + PATTERNS_OFFSET);
  song.instrument_count = header[INSTRUMENTS_OFFSET];
  song.flags = le16(header + FLAGS_OFFSET);
  song.default_speed = le16(header + SPEED_OFFSET);
  song.default_bpm = le16(header + BPM_OFFSET);
  std::memcpy(song.order_table, header + ORDER_TABLE_OFFSET, sizeof song.order_table);
  if (song.song_length == 0 || song.song_length > MAX_SONG_LENGTH)
    return fail(error, "song length %u", song.song_length);

  const uint8_t* orders = song.order_table;
  const uint32_t highest = *std::max_element(orders, orders + song.song_length);
  song.pattern_count = static_cast<uint16_t>(std::max<uint32_t>(file_patterns, highest + 1));

  // One block: the patterns, then the instruments.
  const size_t pattern_bytes = size_t{song.pattern_count} * sizeof(Pattern);
  auto* block = static_cast<uint8_t*>(
      player_alloc(heap, pattern_bytes + size_t{song.instrument_count} * sizeof(Instrument)));
  if (!block) return fail(error, "out of memory");
  auto* patterns = reinterpret_cast<Pattern*>(block);
  auto* instruments = reinterpret_cast<Instrument*>(block + pattern_bytes);
  song.patterns = patterns;
  // Row processing always has an instrument 0 to look at, even in a module without any.
  song.instruments = song.instrument_count != 0 ? instruments : &empty_instrument;
  if (file_patterns == 0) return fail(error, "no patterns");

  if (!load_patterns(song, patterns, file_patterns, channels, source, heap, error)) return 0;
  for (uint32_t i = 0; i < song.instrument_count; ++i)
    if (!load_instrument(instruments[i], i + 1, source, heap, error)) return 0;
  return 1;
}
