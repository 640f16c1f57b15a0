#include "module/sample_decoding.h"

#include <algorithm>

#include "platform/little_endian.h"

namespace {

// 8-bit values become frames scaled to full 16-bit range.
constexpr int32_t EIGHT_BIT_SCALE = 256;
constexpr uint8_t NIBBLE_MASK = 0x0F;
constexpr int NIBBLE_BITS = 4;
// Packed data go this many bytes per packed byte into the data area: decoding forwards writes
// two frames (4 bytes) per packed byte and so never reaches a byte not yet decoded.
constexpr uint32_t PACKED_READ_OFFSET = 3;

void read_packed(Sample& sample, Source& source) {
  uint8_t table_bytes[PACKED_TABLE_BYTES] = {};
  source.read(table_bytes, PACKED_TABLE_BYTES);
  const uint32_t count = (sample.length + 1) / 2;
  uint8_t* packed = reinterpret_cast<uint8_t*>(sample.data) + PACKED_READ_OFFSET * count;
  source.read(packed, static_cast<int32_t>(count));

  int8_t value = 0;
  int16_t* frame = sample.data;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t byte = packed[i];
    const uint8_t nibbles[2] = {static_cast<uint8_t>(byte & NIBBLE_MASK),
                                static_cast<uint8_t>(byte >> NIBBLE_BITS)};
    for (uint8_t nibble : nibbles) {
      value = static_cast<int8_t>(value + static_cast<int8_t>(table_bytes[nibble]));
      *frame++ = static_cast<int16_t>(value * EIGHT_BIT_SCALE);
    }
  }
}

// The frames a read of `bytes` bytes reached, a frame reached in part counting as read.
uint32_t frames_read(int32_t bytes, uint32_t bytes_per_frame) {
  return bytes <= 0 ? 0 : (static_cast<uint32_t>(bytes) + bytes_per_frame - 1) / bytes_per_frame;
}

// The file stores each value as the difference to the one before it; the running sum is kept
// in the width of the data and decoded in the same pass that reads the data, so a sample costs
// one pass over its frames. Only the first `read` frames hold data; the rest are zero
// differences, which keep the sum where the data left it.
void read_plain(Sample& sample, Source& source) {
  auto* area = reinterpret_cast<uint8_t*>(sample.data);
  const uint32_t length = sample.length;
  uint32_t read = 0;
  uint16_t sum = 0;
  if (sample.is_16bit) {
    read = std::min(frames_read(source.read(area, static_cast<int32_t>(2 * length)), 2), length);
    // Frame i takes the very bytes it came from.
    for (uint32_t i = 0; i < read; ++i) {
      sum = static_cast<uint16_t>(sum + le16(area + 2 * i));
      sample.data[i] = static_cast<int16_t>(sum);
    }
  } else {
    // The bytes lie behind the frames being written: frame i covers bytes 2i and 2i + 1, which
    // are below byte length + i + 1, the next one still to be read. A sum of 8-bit values
    // scaled by 256 in 16 bits is the 8-bit sum scaled.
    uint8_t* bytes = area + length;
    read = std::min(frames_read(source.read(bytes, static_cast<int32_t>(length)), 1), length);
    uint8_t byte_sum = 0;
    for (uint32_t i = 0; i < read; ++i) {
      byte_sum = static_cast<uint8_t>(byte_sum + bytes[i]);
      sample.data[i] = static_cast<int16_t>(static_cast<int8_t>(byte_sum) * EIGHT_BIT_SCALE);
    }
    sum = static_cast<uint16_t>(static_cast<int8_t>(byte_sum) * EIGHT_BIT_SCALE);
    // The data bytes no frame has covered yet go back to the zeros the block came with.
    const uint32_t covered = std::max(2 * read, length);
    if (covered < length + read) std::fill(area + covered, area + length + read, uint8_t{0});
  }
  // The block comes zeroed: a header claiming more frames than the data hold costs a pass
  // over the missing frames only where the sum left off away from zero.
  if (sum != 0) std::fill(sample.data + read, sample.data + length, static_cast<int16_t>(sum));
}

}  // namespace

void read_sample_data(Sample& sample, Source& source) {
  if (sample.packing == PACKING_ADPCM)
    read_packed(sample, source);
  else
    read_plain(sample, source);
}

void write_guard_frame(Sample& sample) {
  const uint32_t loop_end = sample.loop_start + sample.loop_length;
  if (sample.loop_type == LOOP_FORWARD)
    sample.data[loop_end] = sample.data[sample.loop_start];
  else if (sample.loop_type == LOOP_PINGPONG)
    sample.data[loop_end] = sample.data[loop_end - 1];
}
