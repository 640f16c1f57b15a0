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

// Running 16-bit sum over the frames: the file stores each value as the difference to the one
// before it. Only the first `read` frames hold data; the rest are zero differences, which
// keep the sum where the data left it.
void delta_decode(Sample& sample, uint32_t read) {
  uint16_t sum = 0;
  for (uint32_t i = 0; i < read; ++i) {
    sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(sample.data[i]));
    sample.data[i] = static_cast<int16_t>(sum);
  }
  // The block comes zeroed: a header claiming more frames than the data hold costs a pass
  // over the missing frames only where the sum left off away from zero.
  if (sum != 0)
    std::fill(sample.data + read, sample.data + sample.length, static_cast<int16_t>(sum));
}

// The frames a read of `bytes` bytes reached, a frame reached in part counting as read.
uint32_t frames_read(int32_t bytes, uint32_t bytes_per_frame) {
  return bytes <= 0 ? 0 : (static_cast<uint32_t>(bytes) + bytes_per_frame - 1) / bytes_per_frame;
}

void read_plain(Sample& sample, Source& source) {
  auto* bytes = reinterpret_cast<uint8_t*>(sample.data);
  uint32_t read = 0;
  if (sample.is_16bit) {
    read = frames_read(source.read(bytes, static_cast<int32_t>(2 * sample.length)), 2);
    for (uint32_t i = 0; i < read; ++i) sample.data[i] = static_cast<int16_t>(le16(bytes + 2 * i));
  } else {
    read = frames_read(source.read(bytes, static_cast<int32_t>(sample.length)), 1);
    // From the end backwards: frame i covers bytes 2i and 2i + 1, both already widened.
    for (uint32_t i = read; i-- > 0;)
      sample.data[i] = static_cast<int16_t>(static_cast<int8_t>(bytes[i]) * EIGHT_BIT_SCALE);
  }
  delta_decode(sample, std::min(read, sample.length));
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
