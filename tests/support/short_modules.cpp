#include "tests/support/short_modules.h"

#include <utility>

#include "module/xm_writer.h"
#include "tests/support/module_builders.h"

namespace {

constexpr uint32_t CLAIMED_HEADER_BYTES = 64 * 1024;
constexpr size_t INSTRUMENT_SIZE_FIELD = 0;      // in an instrument's header
constexpr size_t SAMPLE_HEADER_SIZE_FIELD = 29;  // after size, name, type and sample count
constexpr size_t SAMPLE_LENGTH_FIELD = 0;        // in a sample's header
constexpr size_t CUT_INSIDE_HEADER = 100;        // bytes into the instrument header
constexpr size_t CUT_INSIDE_SAMPLE_HEADER = 20;  // bytes into the first sample header
constexpr size_t LAST_SAMPLE_SHORT_BY = 10;      // bytes

constexpr int16_t BUZZ_LEVEL = 0x4000;  // 8-bit deltas of 0x80: 128 where read as a count
constexpr size_t BUZZ_FRAMES = 96;
constexpr uint16_t MISSING_INSTRUMENTS = 2;  // counted in the header, absent from the file

// A sample that flips between two levels, so that its bytes read as anything else are large.
XmSample buzz_sample() {
  std::vector<int16_t> frames(BUZZ_FRAMES);
  for (size_t i = 0; i < frames.size(); ++i)
    frames[i] = i % 2 ? static_cast<int16_t>(-BUZZ_LEVEL) : BUZZ_LEVEL;
  return sample_of(std::move(frames));
}

// Two instruments of one 8-bit sample each, after one pattern that plays both.
XmModule two_instrument_song() {
  XmModule module = module_with(square_instrument({.frames = 64, .is_16bit = false}));
  module.instruments.push_back(instrument_of({buzz_sample()}));
  module.channels = 2;
  module.patterns[0].at(0, 0) = FIRST_NOTE;
  module.patterns[0].at(4, 1) = {52, 2, 0, 0, 0};
  return module;
}

size_t first_instrument_at(const XmModule& module) {
  size_t at = XM_HEADER_SIZE_ORIGIN + XM_HEADER_SIZE_FIELD;
  for (const XmPattern& pattern : module.patterns)
    at += XM_PATTERN_HEADER_BYTES + pack_pattern_cells(pattern, module.channels).size();
  return at;
}

// An instrument with one sample: its header, the sample's header, the sample's 8-bit data.
size_t instrument_bytes(const XmInstrument& instrument) {
  return XM_INSTRUMENT_HEADER_BYTES + XM_SAMPLE_HEADER_BYTES + instrument.samples[0].frames.size();
}

void store_u32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<uint8_t> with_u32(std::vector<uint8_t> bytes, size_t at, uint32_t value) {
  store_u32(bytes, at, value);
  return bytes;
}

}  // namespace

std::vector<ShortModule> short_modules() {
  const XmModule song = two_instrument_song();
  const std::vector<uint8_t> bytes = write_xm(song);
  const size_t first = first_instrument_at(song);
  const size_t second = first + instrument_bytes(song.instruments[0]);
  const size_t last_sample_data = second + XM_INSTRUMENT_HEADER_BYTES + XM_SAMPLE_HEADER_BYTES;

  XmModule more_counted = song;
  more_counted.instrument_count =
      static_cast<uint16_t>(song.instruments.size() + MISSING_INSTRUMENTS);
  const std::vector<uint8_t> more_counted_bytes = write_xm(more_counted);

  XmModule one = module_with(square_instrument({.frames = 32, .is_16bit = false}));
  const std::vector<uint8_t> one_bytes = write_xm(one);
  return {
      {"the only instrument's header claims 64 KiB",
       with_u32(one_bytes, first_instrument_at(one) + INSTRUMENT_SIZE_FIELD, CLAIMED_HEADER_BYTES),
       false},
      {"the first instrument's header claims 64 KiB",
       with_u32(bytes, first + INSTRUMENT_SIZE_FIELD, CLAIMED_HEADER_BYTES), false},
      {"the last instrument's header claims 64 KiB",
       with_u32(bytes, second + INSTRUMENT_SIZE_FIELD, CLAIMED_HEADER_BYTES), false},
      {"the last sample is shorter than its header says",
       cut(bytes, bytes.size() - LAST_SAMPLE_SHORT_BY), true},
      {"the last sample is short and instruments counted after it are missing",
       cut(more_counted_bytes, more_counted_bytes.size() - LAST_SAMPLE_SHORT_BY), true},
      {"the last sample's header claims 64 KiB of data",
       with_u32(bytes, second + XM_INSTRUMENT_HEADER_BYTES + SAMPLE_LENGTH_FIELD,
                CLAIMED_HEADER_BYTES),
       true},
      {"the last sample has no data at all", cut(bytes, last_sample_data), true},
      {"a sample header size claims 64 KiB",
       with_u32(bytes, second + SAMPLE_HEADER_SIZE_FIELD, CLAIMED_HEADER_BYTES), false},
      {"cut inside the last sample's header",
       cut(bytes, second + XM_INSTRUMENT_HEADER_BYTES + CUT_INSIDE_SAMPLE_HEADER), false},
      {"cut inside the last instrument's header", cut(bytes, second + CUT_INSIDE_HEADER), false},
      {"cut inside the pattern data", cut(bytes, first - 3), false},
  };
}
