// An in-memory XM (0x0104 layout) builder: describe a module with plain structs whose defaults
// make a valid file, then write_xm() gives its bytes. Every size and count the file stores can
// be overridden, so a test can also build the malformed files a loader must reject or survive.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/song.h"
#include "module/xm_layout.h"

// Fixed sizes of the layout.
constexpr uint32_t XM_HEADER_SIZE_FIELD = 276;        // header size as stored, counted from byte 60
constexpr uint32_t XM_INSTRUMENT_HEADER_BYTES = 263;  // with samples, including reserved bytes
constexpr uint32_t XM_EMPTY_INSTRUMENT_HEADER_BYTES = 29;
constexpr uint32_t XM_ADPCM_TABLE_ENTRIES = 16;
constexpr uint32_t XM_ORDER_TABLE_ENTRIES = 256;
constexpr size_t XM_DEFAULT_PATTERN_ROWS = 64;

// One cell; a zero field is absent.
struct XmCell {
  uint8_t note = 0;  // 1..96, 97 key off
  uint8_t instrument = 0;
  uint8_t volume = 0;
  uint8_t effect = 0;
  uint8_t parameter = 0;
};

struct XmPattern {
  // rows[r][c]; a row shorter than the module's channel count is padded with empty cells, a
  // longer one is cut.
  std::vector<std::vector<XmCell>> rows = std::vector<std::vector<XmCell>>(XM_DEFAULT_PATTERN_ROWS);
  // Cells are packed with the mask byte (a plain five-byte cell where all five are present).
  // plain_cells writes every cell as five bytes; a note of 0x80 or more is still masked.
  bool plain_cells = false;
  std::optional<uint16_t> row_count;    // stored row count; default rows.size()
  std::optional<uint16_t> packed_size;  // stored size; default the data's (0 when all empty)
  std::optional<std::vector<uint8_t>> raw_data;  // written in place of the packed cells
  uint32_t header_length = XM_PATTERN_HEADER_BYTES;
  uint8_t packing_type = 0;

  // The cell at (row, channel), growing the rows as needed.
  XmCell& at(size_t row, size_t channel);
};

struct XmEnvelopePoint {
  uint16_t tick = 0;
  uint16_t value = 0;
};

struct XmEnvelope {
  std::vector<XmEnvelopePoint> points;  // at most MAX_ENVELOPE_POINTS are stored
  std::optional<uint8_t> point_count;   // stored count; default points.size()
  uint8_t sustain = 0;
  uint8_t loop_start = 0;
  uint8_t loop_end = 0;
  uint8_t type = 0;  // bit 0 on, bit 1 sustain, bit 2 loop
};

struct XmSample {
  std::string name;
  // The sound as 16-bit values. 8-bit samples store each value's high byte. The writer
  // delta-codes them (8-bit mod 256, 16-bit mod 65536).
  std::vector<int16_t> frames;
  bool is_16bit = false;
  uint8_t loop_type = 0;     // 0 none, 1 forward, 2 ping-pong (3 is stored as given)
  uint32_t loop_start = 0;   // frames
  uint32_t loop_length = 0;  // frames
  uint8_t volume = 64;
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relative_note = 0;

  // 4-bit delta packing: writes packing byte 0xAD, the table and the nibbles (low nibble first;
  // an odd count gets a zero high nibble). `frames` is then not used; length is nibbles.size().
  bool adpcm = false;
  std::array<int8_t, XM_ADPCM_TABLE_ENTRIES> adpcm_table{};
  std::vector<uint8_t> adpcm_nibbles;  // each 0..15

  // Overrides of what is stored.
  std::optional<std::vector<uint8_t>> raw_data;  // written in place of the encoded data
  std::optional<uint32_t> length_bytes;          // default frames (x2 for 16-bit)
  std::optional<uint32_t> loop_start_bytes;
  std::optional<uint32_t> loop_length_bytes;
  std::optional<uint8_t> type;     // default loop_type | 0x10 for 16-bit
  std::optional<uint8_t> packing;  // default 0, or 0xAD for adpcm
};

struct XmInstrument {
  std::string name;
  uint8_t type = 0;
  std::array<uint8_t, SAMPLE_MAP_NOTES> sample_map{};  // sample number per note
  XmEnvelope volume_envelope;
  XmEnvelope panning_envelope;
  uint8_t vibrato_type = 0;
  uint8_t vibrato_sweep = 0;
  uint8_t vibrato_depth = 0;
  uint8_t vibrato_rate = 0;
  uint16_t fadeout = 0;  // as stored (the loader doubles it)
  std::vector<XmSample> samples;

  // Overrides of what is stored. Without samples only the first part of the header is
  // written; the header is cut or zero-padded to header_size bytes.
  std::optional<uint32_t> header_size;         // default 263 with samples, 29 without
  std::optional<uint16_t> sample_count;        // default samples.size()
  std::optional<uint32_t> sample_header_size;  // default 40; every sample header has this size
};

struct XmModule {
  std::string name;
  std::string tracker = "Vantorell";
  uint16_t version = 0x0104;
  uint16_t channels = 4;
  std::vector<uint8_t> orders = {0};  // at most XM_ORDER_TABLE_ENTRIES are stored
  uint16_t restart = 0;
  uint16_t flags = 1;  // bit 0: linear frequencies
  uint16_t speed = 6;
  uint16_t bpm = 125;
  std::vector<XmPattern> patterns = std::vector<XmPattern>(1);
  std::vector<XmInstrument> instruments;

  // Overrides of what is stored. With a header size below 276 the header is cut there (the
  // first pattern then overlaps the order table, as in such a file); above it, zero-padded.
  std::optional<uint32_t> header_size;
  std::optional<uint16_t> song_length;       // default orders.size()
  std::optional<uint16_t> pattern_count;     // default patterns.size()
  std::optional<uint16_t> instrument_count;  // default instruments.size()
};

// The module's file bytes.
std::vector<uint8_t> write_xm(const XmModule& module);

// The packed bytes of one pattern as write_xm stores them, for `channels` channels.
std::vector<uint8_t> pack_pattern_cells(const XmPattern& pattern, uint16_t channels);
