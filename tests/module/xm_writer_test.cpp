/*
 * Checks the bytes write_xm produces from an XmModule, and the cell packing of pack_pattern_cells
 * on its own. Most tests find a block by adding up the sizes before it: patterns start at
 * FIRST_PATTERN, and each instrument follows with its header, its sample headers and then its
 * sample data. The last test sets the stored sizes itself, so its offsets are worked out from
 * those instead.
 */
#include "module/xm_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The order table starts at byte 80 and takes 256 bytes. The same 336 is 60, where the header size
// field sits, plus its default value 276, so a module with its own header_size puts the first
// pattern elsewhere.
constexpr size_t FIRST_PATTERN = 336;

// The range from at to at + count has to lie inside bytes, as nothing checks it here.
Bytes slice(const Bytes& bytes, size_t at, size_t count) {
  return Bytes(bytes.begin() + at, bytes.begin() + at + count);
}

TEST(XmWriter, HeaderFieldsSitAtTheirOffsets) {
  XmModule module;
  module.name = "tune";
  module.channels = 6;
  module.orders = {0, 1, 0};
  module.restart = 1;
  module.speed = 3;
  module.bpm = 140;
  module.patterns.resize(2);
  Bytes file = write_xm(module);

  ASSERT_GE(file.size(), FIRST_PATTERN);
  // The 17-character signature and the 4 letters of the name make 21 bytes. The name field runs
  // from 17 to 36, which puts the 0x1A at 37.
  EXPECT_EQ(std::memcmp(file.data(), "Extended Module: tune", 21), 0);
  EXPECT_EQ(file[21], 0);  // the name is zero-padded to 20 bytes
  EXPECT_EQ(file[37], 0x1A);
  EXPECT_EQ(le16(&file[58]), 0x0104);
  EXPECT_EQ(le32(&file[60]), 276u);
  EXPECT_EQ(le16(&file[64]), 3);  // song length
  EXPECT_EQ(le16(&file[66]), 1);  // restart
  EXPECT_EQ(le16(&file[68]), 6);  // channels
  EXPECT_EQ(le16(&file[70]), 2);  // patterns
  EXPECT_EQ(le16(&file[72]), 0);  // instruments
  EXPECT_EQ(le16(&file[74]), 1);  // linear frequencies
  EXPECT_EQ(le16(&file[76]), 3);
  EXPECT_EQ(le16(&file[78]), 140);
  EXPECT_EQ(slice(file, 80, 4), (Bytes{0, 1, 0, 0}));
  // Two empty patterns: 9-byte headers of 64 rows with no data.
  EXPECT_EQ(file.size(), FIRST_PATTERN + 2 * 9);
  EXPECT_EQ(le32(&file[FIRST_PATTERN]), 9u);
  EXPECT_EQ(le16(&file[FIRST_PATTERN + 5]), 64);
  EXPECT_EQ(le16(&file[FIRST_PATTERN + 7]), 0);
}

struct CellCase {
  XmCell cell;
  Bytes packed;
};

TEST(XmWriter, CellsArePackedWithTheMaskByteUnlessAllFivePresent) {
  // Bit 7 marks a mask byte, and bits 0 to 4 say which of the five fields follow. Note and
  // instrument give 0x80 | 1 | 2 = 0x83, the last two fields 0x80 | 8 | 16 = 0x98. A full cell can
  // go without a mask because its note is below 0x80.
  const std::array<CellCase, 5> cases = {{
      {{0x31, 2, 0, 0, 0}, {0x83, 0x31, 0x02}},
      {{0x31, 1, 0x10, 0x0C, 0x20}, {0x31, 1, 0x10, 0x0C, 0x20}},
      {{0, 0, 0, 0x0F, 0x06}, {0x98, 0x0F, 0x06}},
      {{97, 0, 0x40, 0, 0}, {0x85, 97, 0x40}},
      {{0, 0, 0, 0, 0}, {}},  // a pattern of only empty cells stores nothing
  }};
  for (const CellCase& c : cases) {
    XmPattern pattern;
    pattern.rows = {{c.cell}};
    EXPECT_EQ(pack_pattern_cells(pattern, 1), c.packed) << "note " << int{c.cell.note};
  }
}

TEST(XmWriter, PatternDataFollowsItsHeaderWithItsSize) {
  XmModule module;
  module.channels = 2;
  module.patterns[0].rows.resize(3);
  // The row comes first, then the channel, so this cell follows one empty 0x80 in row 1.
  module.patterns[0].at(1, 1) = {0x31, 2, 0, 0, 0};
  module.patterns[0].at(2, 0).note = 0x40;  // also widens the short rows
  Bytes file = write_xm(module);

  // Rows 0 and 1 (two cells each) and row 2: 0x80 0x80 | 0x80 0x83 0x31 0x02 | 0x81 0x40 0x80
  const Bytes expected = {0x80, 0x80, 0x80, 0x83, 0x31, 0x02, 0x81, 0x40, 0x80};
  EXPECT_EQ(le16(&file[FIRST_PATTERN + 5]), 3);
  EXPECT_EQ(le16(&file[FIRST_PATTERN + 7]), expected.size());
  EXPECT_EQ(slice(file, FIRST_PATTERN + 9, expected.size()), expected);
  EXPECT_EQ(file.size(), FIRST_PATTERN + 9 + expected.size());
}

TEST(XmWriter, SamplesAreDeltaCodedAfterAllHeadersOfTheirInstrument) {
  XmModule module;
  module.patterns[0].rows.resize(1);
  XmInstrument instrument;
  instrument.fadeout = 0x0FFF;
  instrument.sample_map[10] = 1;
  XmSample bytes8;
  // An 8-bit sample stores frames divided by 256: 10, 15 and 12, whose deltas are 10, 5 and -3
  // (0xFD).
  bytes8.frames = {2560, 3840, 3072};
  XmSample words16;
  words16.is_16bit = true;
  words16.frames = {1000, -1000};
  words16.loop_type = 2;
  // Loop bounds are set in frames but written in bytes, so each 1 becomes 2 in this 16-bit sample.
  words16.loop_start = 1;
  words16.loop_length = 1;
  instrument.samples = {bytes8, words16};
  module.instruments = {instrument, XmInstrument{}};
  Bytes file = write_xm(module);

  const size_t inst = FIRST_PATTERN + 9;
  EXPECT_EQ(le16(&file[72]), 2);
  EXPECT_EQ(le32(&file[inst]), 263u);
  EXPECT_EQ(le16(&file[inst + 27]), 2);    // samples
  EXPECT_EQ(le32(&file[inst + 29]), 40u);  // sample header size
  EXPECT_EQ(file[inst + 33 + 10], 1);      // sample map
  EXPECT_EQ(le16(&file[inst + 239]), 0x0FFF);

  // Both 40-byte sample headers come before any sample data, and the second sample's data starts
  // right after the 3 bytes of the first.
  const size_t first = inst + 263, second = first + 40, data = second + 40;
  EXPECT_EQ(le32(&file[first]), 3u);
  EXPECT_EQ(file[first + 14], 0);      // 8-bit, no loop
  EXPECT_EQ(le32(&file[second]), 4u);  // bytes, not frames
  EXPECT_EQ(le32(&file[second + 4]), 2u);
  EXPECT_EQ(le32(&file[second + 8]), 2u);
  EXPECT_EQ(file[second + 14], 0x12);  // 16-bit, ping-pong
  EXPECT_EQ(slice(file, data, 3), (Bytes{10, 5, 0xFD}));
  // The delta starts again from zero for this sample: 1000 is 0x03E8, then -1000 - 1000 = -2000 is
  // 0xF830, both low byte first.
  EXPECT_EQ(slice(file, data + 3, 4), (Bytes{0xE8, 0x03, 0x30, 0xF8}));  // +1000, -2000

  // The empty instrument: a 29-byte header and nothing else.
  const size_t empty = data + 7;
  EXPECT_EQ(file.size(), empty + 29);
  EXPECT_EQ(le32(&file[empty]), 29u);
  EXPECT_EQ(le16(&file[empty + 27]), 0);
}

TEST(XmWriter, PackedSampleStoresTableThenNibblesLowFirst) {
  XmModule module;
  module.patterns[0].rows.resize(1);
  XmInstrument instrument;
  XmSample packed;
  packed.adpcm = true;
  packed.adpcm_table[1] = 4;
  packed.adpcm_table[2] = -1;
  packed.adpcm_nibbles = {1, 2, 2};
  instrument.samples = {packed};
  module.instruments = {instrument};
  Bytes file = write_xm(module);

  const size_t header = FIRST_PATTERN + 9 + 263, data = header + 40;
  // The length counts the 3 nibbles, not the 18 bytes stored for them, 16 of table and 2 of
  // nibbles.
  EXPECT_EQ(le32(&file[header]), 3u);
  EXPECT_EQ(file[header + 17], 0xAD);
  EXPECT_EQ(file[data + 1], 4);
  EXPECT_EQ(file[data + 2], 0xFF);
  // Nibbles 1 and 2 share the byte 0x21. The odd third one takes the low half of the next byte,
  // with zero above it.
  EXPECT_EQ(slice(file, data + 16, 2), (Bytes{0x21, 0x02}));
  EXPECT_EQ(file.size(), data + 18);
}

TEST(XmWriter, StoredSizesOverrideTheLayout) {
  XmModule module;
  module.header_size = 200;  // the first pattern then starts inside the order table
  module.song_length = 0;
  module.channels = 33;
  module.patterns[0].rows.resize(1);
  // These bytes are written although packed_size is 0, so the instrument still starts 5 bytes
  // after the pattern header.
  module.patterns[0].raw_data = Bytes{0x31, 1, 2, 3, 4};
  module.patterns[0].packed_size = 0;
  XmInstrument instrument;
  instrument.samples = {XmSample{}};
  // Both header sizes are 22 bytes below the 263 and 40 of the other tests, and the headers are
  // cut to fit, as the file size at the end shows.
  instrument.header_size = 241;
  instrument.sample_header_size = 18;
  module.instruments = {instrument};
  Bytes file = write_xm(module);

  const size_t pattern = 60 + 200;
  EXPECT_EQ(le16(&file[64]), 0);
  EXPECT_EQ(le16(&file[68]), 33);
  EXPECT_EQ(le16(&file[pattern + 7]), 0);
  EXPECT_EQ(slice(file, pattern + 9, 5), (Bytes{0x31, 1, 2, 3, 4}));
  const size_t inst = pattern + 9 + 5;
  EXPECT_EQ(le32(&file[inst]), 241u);
  EXPECT_EQ(file.size(), inst + 241 + 18);  // an empty sample has no data
}

}  // namespace
