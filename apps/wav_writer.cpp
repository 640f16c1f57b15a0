/*
 * Writes a PCM header and 16-bit stereo samples at the stream's current position. The header is
 * built by chaining helpers that each store one field and return the address after it, so call
 * order is file order. Nothing here seeks or flushes: a caller rewriting the header must first
 * return to the start.
 */
#include "apps/wav_writer.h"

#include <bit>

#include "platform/little_endian.h"

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t CHANNELS = 2;
constexpr uint16_t BITS_PER_SAMPLE = 16;
constexpr uint32_t FORMAT_CHUNK_BYTES = 16;
constexpr uint32_t RIFF_SIZE_EXCLUDES = 8;  // the RIFF size leaves out its own id and size
constexpr uint32_t FRAMES_PER_WRITE = 1024;

uint8_t* put16(uint8_t* at, uint16_t value) {
  store_le16(at, value);
  return at + 2;
}

uint8_t* put32(uint8_t* at, uint32_t value) {
  store_le32(at, value);
  return at + 4;
}

uint8_t* put_id(uint8_t* at, const char (&id)[5]) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(id[i]);
  return at + 4;
}

}  // namespace

bool write_wav_header(std::FILE* file, uint64_t frames, uint32_t rate) {
  // The product is 64-bit; the cast loses nothing up to MAX_WAV_FRAMES: 1073741814 frames give
  // 4294967256 bytes, and the 36 added below still fit in 32 bits.
  const uint32_t data_bytes = static_cast<uint32_t>(frames * WAV_FRAME_BYTES);
  uint8_t header[WAV_HEADER_BYTES];
  uint8_t* at = put_id(header, "RIFF");
  at = put32(at, WAV_HEADER_BYTES - RIFF_SIZE_EXCLUDES + data_bytes);
  at = put_id(at, "WAVE");
  at = put_id(at, "fmt ");
  at = put32(at, FORMAT_CHUNK_BYTES);
  at = put16(at, FORMAT_PCM);
  at = put16(at, CHANNELS);
  at = put32(at, rate);
  at = put32(at, rate * WAV_FRAME_BYTES);
  at = put16(at, WAV_FRAME_BYTES);
  at = put16(at, BITS_PER_SAMPLE);
  at = put_id(at, "data");
  put32(at, data_bytes);
  return std::fwrite(header, 1, sizeof header, file) == sizeof header;
}

bool write_wav_frames(std::FILE* file, const int16_t* samples, uint32_t frames) {
  // The samples are already in file order on a little-endian machine.
  if constexpr (std::endian::native == std::endian::little) {
    return std::fwrite(samples, WAV_FRAME_BYTES, frames, file) == frames;
  }
  uint8_t bytes[FRAMES_PER_WRITE * WAV_FRAME_BYTES];
  while (frames > 0) {
    // Bounded by the stack buffer: 2500 frames go out as 1024, 1024 and 452.
    const uint32_t n = frames < FRAMES_PER_WRITE ? frames : FRAMES_PER_WRITE;
    uint8_t* at = bytes;
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
    for (uint32_t i = 0; i < n * CHANNELS; ++i) at = put16(at, static_cast<uint16_t>(samples[i]));
    if (std::fwrite(bytes, 1, at - bytes, file) != static_cast<size_t>(at - bytes)) return false;
    samples += n * CHANNELS;
    frames -= n;
  }
  return true;
}
