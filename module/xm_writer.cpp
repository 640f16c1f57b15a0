/*
 * Turns an in-memory module description into the bytes of an XM file, front to back: song header,
 * patterns, then instruments with their sample headers and data. Pattern and sample bytes come
 * from the vectors unless raw data replaces them, and an override of a count or length changes
 * only the stored number. The song header size, instrument header size and sample header size are
 * different: they also cut or pad the block they describe. Values are not validated, and no state
 * is kept between calls.
 */
#include "module/xm_writer.h"

#include <algorithm>
#include <cstring>

#include "module/song.h"
#include "platform/little_endian.h"

namespace {

constexpr size_t XM_TRACKER_BYTES = 20;
constexpr size_t XM_SAMPLE_NAME_BYTES = 22;
constexpr uint8_t XM_NAME_END_MARK = 0x1A;
constexpr uint32_t XM_INSTRUMENT_RESERVED_BYTES = 22;

// Mask byte of a packed cell: which of the five fields follow it.
constexpr uint8_t CELL_HAS_NOTE = 0x01;
constexpr uint8_t CELL_HAS_INSTRUMENT = 0x02;
constexpr uint8_t CELL_HAS_VOLUME = 0x04;
constexpr uint8_t CELL_HAS_EFFECT = 0x08;
constexpr uint8_t CELL_HAS_PARAMETER = 0x10;

// A stored size far past the bytes a test needs is written as given but padded no further:
// the file then simply ends early, and no test has to hold gigabytes of zeros.
constexpr size_t MAX_PADDING_BYTES = size_t{1} << 16;

using Bytes = std::vector<uint8_t>;

void put8(Bytes& out, uint8_t value) {
  out.push_back(value);
}

// `text` in a field of `width` bytes: cut, or padded with zeros.
void put_text(Bytes& out, const std::string& text, size_t width) {
  // A text that fills the whole width gets no terminating zero.
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? text[i] : 0);
}

// Cuts or zero-pads `part` to the `stored` size its header claims.
void append_sized(Bytes& out, Bytes part, uint64_t stored) {
  // The cap counts from the part's own size: a 263-byte header claiming 0xFFFFFFFF bytes grows to
  // 263 + 65536 = 65799. Comparing in 64 bits keeps the claimed size whole until the smaller value
  // is chosen.
  part.resize(std::min<uint64_t>(stored, part.size() + MAX_PADDING_BYTES), 0);
  out.insert(out.end(), part.begin(), part.end());
}

// Writes every slot, with zeros in the unused ones, because the fields after the points sit at
// fixed offsets.
void put_envelope_points(Bytes& out, const XmEnvelope& envelope) {
  for (uint32_t i = 0; i < MAX_ENVELOPE_POINTS; ++i) {
    XmEnvelopePoint point = i < envelope.points.size() ? envelope.points[i] : XmEnvelopePoint{};
    append_le16(out, point.tick);
    append_le16(out, point.value);
  }
}

uint8_t envelope_point_count(const XmEnvelope& envelope) {
  return envelope.point_count.value_or(static_cast<uint8_t>(envelope.points.size()));
}

uint32_t sample_frame_bytes(const XmSample& sample) {
  return sample.is_16bit ? 2 : 1;
}

// Raw data wins over ADPCM, and ADPCM over delta coding. sample_header() tests in the same order,
// so the default length always describes the form chosen here.
Bytes encode_sample_data(const XmSample& sample) {
  Bytes out;
  if (sample.raw_data) return *sample.raw_data;
  if (sample.adpcm) {
    // The table goes before the nibbles and is not counted in the stored length.
    for (int8_t entry : sample.adpcm_table) put8(out, static_cast<uint8_t>(entry));
    const std::vector<uint8_t>& nibbles = sample.adpcm_nibbles;
    // Two nibbles share a byte, the first in the low half: 3, 10, 5 become 0xA3, 0x05.
    for (size_t i = 0; i < nibbles.size(); i += 2) {
      uint8_t high = i + 1 < nibbles.size() ? nibbles[i + 1] : 0;
      put8(out, static_cast<uint8_t>((nibbles[i] & 0x0F) | (high & 0x0F) << 4));
    }
    return out;
  }
  if (sample.is_16bit) {
    // Each sample starts again from zero, so its first delta is the first frame itself. The cast
    // wraps the difference: frames 100, 50 are stored as 100, 65486, and adding those modulo 65536
    // gives back 50.
    int16_t previous = 0;
    for (int16_t frame : sample.frames) {
      append_le16(out, static_cast<uint16_t>(frame - previous));
      previous = frame;
    }
  } else {
    uint8_t previous = 0;
    for (int16_t frame : sample.frames) {
      // The low byte is dropped before the difference is taken, and `previous` keeps the reduced
      // byte, so the loss does not build up from frame to frame. Frames 0x0100, 0xFF00 reduce to
      // 0x01, 0xFF and are stored as 0x01, 0xFE.
      auto byte = static_cast<uint8_t>(frame >> 8);
      put8(out, static_cast<uint8_t>(byte - previous));
      previous = byte;
    }
  }
  return out;
}

Bytes sample_header(const XmSample& sample) {
  // Scales frames to the stored unit for the length and both loop fields: a 16-bit loop start of
  // 10 frames is stored as 20. ADPCM counts one unit per nibble, even when is_16bit is set.
  uint32_t width = sample.adpcm ? 1 : sample_frame_bytes(sample);
  uint32_t length_bytes = 0;
  if (sample.raw_data) {
    length_bytes = static_cast<uint32_t>(sample.raw_data->size());
  } else if (sample.adpcm) {
    // Five nibbles give a length of 5, although the data takes 16 table bytes and 3 packed bytes.
    length_bytes = static_cast<uint32_t>(sample.adpcm_nibbles.size());
  } else {
    length_bytes = static_cast<uint32_t>(sample.frames.size()) * width;
  }
  uint8_t type = sample.loop_type | (sample.is_16bit ? XM_SAMPLE_16BIT : 0);
  uint8_t packing = sample.adpcm ? PACKING_ADPCM : 0;

  Bytes out;
  append_le32(out, sample.length_bytes.value_or(length_bytes));
  append_le32(out, sample.loop_start_bytes.value_or(sample.loop_start * width));
  append_le32(out, sample.loop_length_bytes.value_or(sample.loop_length * width));
  put8(out, sample.volume);
  put8(out, static_cast<uint8_t>(sample.finetune));
  put8(out, sample.type.value_or(type));
  put8(out, sample.panning);
  put8(out, static_cast<uint8_t>(sample.relative_note));
  put8(out, sample.packing.value_or(packing));
  put_text(out, sample.name, XM_SAMPLE_NAME_BYTES);
  return out;
}

void put_instrument(Bytes& out, const XmInstrument& instrument) {
  // The samples actually present decide the layout, not the sample_count override, so an
  // instrument can claim samples and still have the short header.
  bool has_samples = !instrument.samples.empty();
  uint32_t header_size = instrument.header_size.value_or(
      has_samples ? XM_INSTRUMENT_HEADER_BYTES : XM_EMPTY_INSTRUMENT_HEADER_BYTES);
  uint32_t sample_header_size = instrument.sample_header_size.value_or(XM_SAMPLE_HEADER_BYTES);

  Bytes header;
  append_le32(header, header_size);
  put_text(header, instrument.name, INSTRUMENT_NAME_LENGTH);
  put8(header, instrument.type);
  append_le16(header,
              instrument.sample_count.value_or(static_cast<uint16_t>(instrument.samples.size())));
  append_le32(header, sample_header_size);
  if (has_samples) {
    header.insert(header.end(), instrument.sample_map.begin(), instrument.sample_map.end());
    put_envelope_points(header, instrument.volume_envelope);
    put_envelope_points(header, instrument.panning_envelope);
    put8(header, envelope_point_count(instrument.volume_envelope));
    put8(header, envelope_point_count(instrument.panning_envelope));
    put8(header, instrument.volume_envelope.sustain);
    put8(header, instrument.volume_envelope.loop_start);
    put8(header, instrument.volume_envelope.loop_end);
    put8(header, instrument.panning_envelope.sustain);
    put8(header, instrument.panning_envelope.loop_start);
    put8(header, instrument.panning_envelope.loop_end);
    put8(header, instrument.volume_envelope.type);
    put8(header, instrument.panning_envelope.type);
    put8(header, instrument.vibrato_type);
    put8(header, instrument.vibrato_sweep);
    put8(header, instrument.vibrato_depth);
    put8(header, instrument.vibrato_rate);
    append_le16(header, instrument.fadeout);
    header.resize(header.size() + XM_INSTRUMENT_RESERVED_BYTES, 0);
  }
  // Cuts or pads to the same size that the header's first field states. With the default of 29 for
  // an empty instrument, the cut removes the sample header size field written above.
  append_sized(out, std::move(header), header_size);

  // Two passes are needed because the format puts all sample headers of an instrument before the
  // first sample's data.
  for (const XmSample& sample : instrument.samples) {
    append_sized(out, sample_header(sample), sample_header_size);
  }
  for (const XmSample& sample : instrument.samples) {
    Bytes data = encode_sample_data(sample);
    out.insert(out.end(), data.begin(), data.end());
  }
}

void put_cell(Bytes& out, const XmCell& cell, bool plain) {
  const uint8_t fields[] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
  bool all_present = std::all_of(std::begin(fields), std::end(fields), [](uint8_t f) { return f; });
  // A reader tells the two forms apart by the first byte, so a note that reaches XM_CELL_MASK must
  // take the masked form or it would be read as a mask. With all five fields present, the plain
  // form saves the mask byte.
  if ((plain || all_present) && cell.note < XM_CELL_MASK) {
    out.insert(out.end(), std::begin(fields), std::end(fields));
    return;
  }
  const uint8_t bits[] = {CELL_HAS_NOTE, CELL_HAS_INSTRUMENT, CELL_HAS_VOLUME, CELL_HAS_EFFECT,
                          CELL_HAS_PARAMETER};
  // A cell with only note 49 and volume 0x40 becomes 0x85, 0x31, 0x40. An empty cell is the mask
  // byte alone.
  uint8_t mask = XM_CELL_MASK;
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (fields[i]) mask |= bits[i];
  }
  put8(out, mask);
  for (uint8_t field : fields) {
    if (field) put8(out, field);
  }
}

}  // namespace

// Growing past the default 64 rows also raises the default stored row count: asking for row 70
// leaves 71 rows. A later call that widens the same row can move its cells, so do not keep the
// reference across calls.
XmCell& XmPattern::at(size_t row, size_t channel) {
  if (rows.size() <= row) rows.resize(row + 1);
  if (rows[row].size() <= channel) rows[row].resize(channel + 1);
  return rows[row][channel];
}

std::vector<uint8_t> pack_pattern_cells(const XmPattern& pattern, uint16_t channels) {
  Bytes out;
  // Starting from plain_cells keeps the data of an empty plain pattern. With 64 rows and 4
  // channels, that is 1280 zero bytes, while the masked form's 256 mask bytes are dropped at the
  // end.
  bool any_field = pattern.plain_cells;
  for (const std::vector<XmCell>& row : pattern.rows) {
    for (size_t channel = 0; channel < channels; ++channel) {
      XmCell cell = channel < row.size() ? row[channel] : XmCell{};
      any_field =
          any_field || cell.note || cell.instrument || cell.volume || cell.effect || cell.parameter;
      put_cell(out, cell, pattern.plain_cells);
    }
  }
  // An all-empty pattern is stored with no data at all, as trackers do.
  if (!any_field) out.clear();
  return out;
}

std::vector<uint8_t> write_xm(const XmModule& module) {
  Bytes header;
  put_text(header, XM_IDENTIFICATION, XM_IDENTIFICATION_BYTES);
  put_text(header, module.name, SONG_NAME_LENGTH);
  put8(header, XM_NAME_END_MARK);
  put_text(header, module.tracker, XM_TRACKER_BYTES);
  append_le16(header, module.version);
  uint32_t header_size = module.header_size.value_or(XM_HEADER_SIZE_FIELD);
  append_le32(header, header_size);
  append_le16(header, module.song_length.value_or(static_cast<uint16_t>(module.orders.size())));
  append_le16(header, module.restart);
  append_le16(header, module.channels);
  append_le16(header, module.pattern_count.value_or(static_cast<uint16_t>(module.patterns.size())));
  append_le16(header,
              module.instrument_count.value_or(static_cast<uint16_t>(module.instruments.size())));
  append_le16(header, module.flags);
  append_le16(header, module.speed);
  append_le16(header, module.bpm);
  // The table has a fixed length whatever the song length says, because the patterns follow the
  // header directly.
  for (uint32_t i = 0; i < XM_ORDER_TABLE_ENTRIES; ++i) {
    put8(header, i < module.orders.size() ? module.orders[i] : 0);
  }

  Bytes out;
  // The stored size does not count the bytes before its own field, so the origin is added: 60 +
  // 276 = 336 by default. The 64-bit sum keeps a huge override from wrapping to a small size.
  append_sized(out, std::move(header), uint64_t{XM_HEADER_SIZE_ORIGIN} + header_size);

  for (const XmPattern& pattern : module.patterns) {
    // The cells are packed before the pattern header is written, since that header holds their
    // size.
    Bytes data =
        pattern.raw_data ? *pattern.raw_data : pack_pattern_cells(pattern, module.channels);
    append_le32(out, pattern.header_length);
    put8(out, pattern.packing_type);
    append_le16(out, pattern.row_count.value_or(static_cast<uint16_t>(pattern.rows.size())));
    append_le16(out, pattern.packed_size.value_or(static_cast<uint16_t>(data.size())));
    out.insert(out.end(), data.begin(), data.end());
  }
  for (const XmInstrument& instrument : module.instruments) put_instrument(out, instrument);
  return out;
}
