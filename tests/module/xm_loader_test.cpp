/*
 * Builds small modules, writes them to bytes with write_xm, loads those through LoadedModule and
 * compares the records with the expected values. The tests set the fields they are about and leave
 * the rest to the builders' defaults, and they look at the status before reading a song. Tables of
 * cases drive the tests for header sizes, loops, short sample data and refusals. The last test
 * calls xm_load itself, since it needs a source whose seeks fail.
 */
#include "module/xm_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "load_helpers.h"
#include "module/memory_source.h"
#include "module/xm_layout.h"
#include "module/xm_writer.h"
#include "platform/heap.h"
#include "tests/support/module_builders.h"

namespace {

// Needs a loaded song whose first instrument has a sample in slot 0, as nothing is checked here.
// The reference points into the module's heap and ends with the LoadedModule.
const Sample& first_sample(const LoadedModule& module) {
  return *module.song.instruments[0].samples[0];
}

TEST(XmLoader, TakesTheHeaderValues) {
  XmModule module;
  // Split into pieces because a hex escape takes in every hex digit that follows: without the
  // break, c and d would become part of the escape for byte 1.
  module.name =
      "ab\x01"
      "cd\x80\xff"
      "e\x7f";
  module.channels = 6;
  module.orders = {0, 1, 0};
  module.patterns.resize(2);
  module.restart = 2;
  module.flags = 0;
  module.speed = 5;
  module.bpm = 140;
  LoadedModule loaded(write_xm(module));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  EXPECT_STREQ(loaded.song.name, "abcde\x7f");  // control bytes and 0x80 up left out
  EXPECT_EQ(loaded.song.channel_count, 6u);
  EXPECT_EQ(loaded.song.song_length, 3);
  EXPECT_EQ(loaded.song.restart_position, 2);
  EXPECT_EQ(loaded.song.flags, 0);
  EXPECT_EQ(loaded.song.default_speed, 5);
  EXPECT_EQ(loaded.song.default_bpm, 140);
  EXPECT_EQ(loaded.song.order_table[1], 1);
  EXPECT_EQ(loaded.song.pattern_count, 2);
  EXPECT_EQ(loaded.song.instruments, &empty_instrument);  // none in the file
}

TEST(XmLoader, PatternsTheFileLacksHave64EmptyRows) {
  XmModule module;
  module.patterns.resize(9);
  // A mark in the last stored pattern shows that the empty ones don't begin too early. It is read
  // back as cell 3 * channels + 2, since cells lie row after row.
  module.patterns[8].at(3, 2) = {1, 0, 0, 0, 0};
  // The highest order sets the pattern count: 12 gives 13, of which the file stores 0 to 8 and the
  // loader supplies the other four.
  module.orders = {0, 12, 8};
  LoadedModule loaded(write_xm(module));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  ASSERT_EQ(loaded.song.pattern_count, 13);
  EXPECT_EQ(pattern_cell(loaded.song.patterns[8], 3 * module.channels + 2).note, 1);
  for (uint32_t p = 9; p < 13; ++p) {
    const Pattern& pattern = loaded.song.patterns[p];
    ASSERT_EQ(pattern.row_count, EMPTY_PATTERN_ROWS);
    for (uint32_t c = 0; c < EMPTY_PATTERN_ROWS * loaded.song.channel_count; ++c) {
      const Cell& cell = pattern_cell(pattern, c);
      ASSERT_EQ(cell.note | cell.instrument | cell.effect, 0);
    }
  }
}

TEST(XmLoader, DecodesMaskedAndPlainCellsAndClearsUnknownInstruments) {
  XmModule module;
  module.channels = 4;
  module.instruments.resize(2);  // empty instruments
  module.patterns.resize(2);
  // An empty pattern stores no data: the next pattern must start right after its header.
  module.patterns[0].rows.resize(3);
  // A first byte with the top bit set is a mask whose bits 0 to 4 say which of note, instrument,
  // volume, effect and parameter follow: 0x83 brings the first two, 0x82 the instrument alone. A
  // first byte below 0x80, here 0x31, is the note itself and the other four fields follow.
  module.patterns[1].raw_data = std::vector<uint8_t>{
      0x83, 0x31, 0x02,                    // note and instrument
      0x31, 0x02, 0x40, 0x0C, 0x20,        // all five fields
      0x82, 0x03,                          // instrument 3 of 2
      0x9F, 0x05, 0x01, 0x10, 0x0F, 0x33,  // mask with every field
  };
  module.patterns[1].row_count = 1;
  module.orders = {0, 1};
  LoadedModule loaded(write_xm(module));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  EXPECT_EQ(loaded.song.patterns[0].packed_size, 0);
  EXPECT_EQ(pattern_cell(loaded.song.patterns[0], 0).note, 0);
  const Pattern& decoded = loaded.song.patterns[1];
  // The third cell names instrument 3 where the module has 2, so the number is cleared and the
  // cell comes out empty. The first cell's 2 equals the count and stays.
  const std::array<Cell, 4> expected = {{
      {0x31, 2, 0, 0, 0},
      {0x31, 2, 0x40, 0x0C, 0x20},
      {0, 0, 0, 0, 0},
      {5, 1, 0x10, 0x0F, 0x33},
  }};
  for (uint32_t c = 0; c < expected.size(); ++c) {
    const Cell& cell = pattern_cell(decoded, c);
    EXPECT_EQ(cell.note, expected[c].note) << c;
    EXPECT_EQ(cell.instrument, expected[c].instrument) << c;
    EXPECT_EQ(cell.volume, expected[c].volume) << c;
    EXPECT_EQ(cell.effect, expected[c].effect) << c;
    EXPECT_EQ(cell.parameter, expected[c].parameter) << c;
  }
}

TEST(XmLoader, TakesTheInstrumentHeader) {
  XmInstrument instrument = instrument_of({sample_of({0}), sample_of({0})});
  instrument.name = "lead\x02 one";
  instrument.sample_map[0] = 1;
  instrument.sample_map[95] = 1;
  // The 1, 2 and 7 after the points come back as sustain point, loop end and type. Three points
  // keep the type, where the one-point envelope below loses its own.
  instrument.volume_envelope = {{{0, 64}, {10, 32}, {20, 0}}, {}, 1, 0, 2, 7};
  instrument.panning_envelope = {{{0, 32}}, {}, 0, 0, 0, 1};  // one point: switched off
  instrument.vibrato_type = 1;
  instrument.vibrato_sweep = 2;
  instrument.vibrato_depth = 3;
  instrument.vibrato_rate = 4;
  instrument.fadeout = 0x0FFF;
  XmModule module;
  module.instruments = {instrument};
  LoadedModule loaded(write_xm(module));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Instrument& got = loaded.song.instruments[0];
  EXPECT_STREQ(got.name, "lead one");
  EXPECT_EQ(got.sample_count, 2);
  EXPECT_EQ(got.sample_map[0], 1);
  EXPECT_EQ(got.sample_map[95], 1);
  EXPECT_EQ(got.volume_point_count, 3);
  EXPECT_EQ(got.volume_envelope[1].tick, 10);
  EXPECT_EQ(got.volume_envelope[1].value, 32);
  EXPECT_EQ(got.volume_sustain, 1);
  EXPECT_EQ(got.volume_loop_end, 2);
  EXPECT_EQ(got.volume_type, 7);
  EXPECT_EQ(got.panning_point_count, 1);
  EXPECT_EQ(got.panning_type, 0);
  EXPECT_EQ(got.vibrato_type, 1);
  EXPECT_EQ(got.vibrato_sweep, 2);
  EXPECT_EQ(got.vibrato_depth, 3);
  EXPECT_EQ(got.vibrato_rate, 4);
  EXPECT_EQ(got.fadeout, 0x1FFE);
  // Key 0 goes through sample_map[0] = 1 to the second sample; a lookup that ignored the map would
  // give samples[0].
  EXPECT_EQ(find_sample(got, 0), got.samples[1]);
}

TEST(XmLoader, FadeoutIsDoubledIn16Bits) {
  XmInstrument instrument = instrument_of({sample_of({0})});
  // Doubling gives 0x10002, which needs 17 bits; the low 16 that stay hold 2.
  instrument.fadeout = 0x8001;
  XmModule module;
  module.instruments = {instrument};
  LoadedModule loaded(write_xm(module));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  EXPECT_EQ(loaded.song.instruments[0].fadeout, 2);
}

// Instruments whose stored header size differs from what the loader reads: the seek after the
// header must land on the next instrument however far back or forward it is.
struct HeaderSizeCase {
  bool with_samples;
  uint32_t header_size;
};

// The moves noted below mean that the loader reads 33 bytes of a header without samples and 241 of
// one with them. The seeks are then 29 - 33 = -4, 0 and 230 for the empty instrument, and 22, 0
// and 300 - 241 = 59 for the other.
constexpr HeaderSizeCase HEADER_SIZE_CASES[] = {
    {false, 29},                // the usual empty instrument: 4 bytes back
    {false, 33}, {false, 263},  // reserved bytes after an empty instrument's header
    {true, 263},                // 22 reserved bytes skipped
    {true, 241}, {true, 300},
};

class InstrumentHeaderSize : public testing::TestWithParam<HeaderSizeCase> {};

TEST_P(InstrumentHeaderSize, TheNextInstrumentStillLoads) {
  const HeaderSizeCase& c = GetParam();
  XmInstrument first = c.with_samples ? instrument_of({sample_of({256, 512})}) : XmInstrument{};
  first.header_size = c.header_size;
  // 8-bit data keep only the upper byte of a frame, so the values are multiples of 256. A seek
  // that missed would show in this instrument's name, fadeout or frames.
  XmInstrument second = instrument_of({sample_of({1 << 8, 3 << 8, -2 << 8})});
  second.name = "second";
  second.fadeout = 100;
  XmModule module;
  module.instruments = {first, second};
  LoadedModule loaded(write_xm(module));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Instrument& got = loaded.song.instruments[1];
  EXPECT_STREQ(got.name, "second");
  EXPECT_EQ(got.fadeout, 200);
  ASSERT_NE(got.samples[0], nullptr);
  EXPECT_EQ(got.samples[0]->length, 3u);
  EXPECT_EQ(got.samples[0]->data[2], -2 << 8);
  if (!c.with_samples) {
    // An instrument without samples still answers a lookup, and its fadeout must not pick up bytes
    // that belong to the second instrument.
    EXPECT_EQ(find_sample(loaded.song.instruments[0], 0), &empty_sample);
    EXPECT_EQ(loaded.song.instruments[0].fadeout, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, InstrumentHeaderSize, testing::ValuesIn(HEADER_SIZE_CASES));

TEST(XmLoader, TakesTheSampleHeader) {
  XmSample sample = sample_of({0, 0, 0, 0});
  sample.name = "kick\x1b drum";
  sample.volume = 48;
  // Negative values here and in the relative note, with a panning above 127, tell signed fields
  // from unsigned ones: 200 read as a signed byte would be -56.
  sample.finetune = -16;
  sample.panning = 200;
  sample.relative_note = -12;
  LoadedModule loaded(write_xm(module_with(instrument_of({sample}))));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Sample& got = first_sample(loaded);
  EXPECT_STREQ(got.name, "kick drum");
  EXPECT_EQ(got.volume, 48);
  EXPECT_EQ(got.finetune, -16);
  EXPECT_EQ(got.panning, 200);
  EXPECT_EQ(got.relative_note, -12);
  EXPECT_EQ(got.is_16bit, 0);
}

TEST(XmLoader, ShortSampleHeadersLeaveTheMissingFieldsZero) {
  XmSample sample = sample_of({1 << 8, 2 << 8});
  sample.loop_type = LOOP_FORWARD;
  sample.loop_length = 2;
  sample.panning = 99;
  XmModule module = module_with(instrument_of({sample}));
  module.instruments[0].sample_header_size = 14;  // up to the finetune, without the type
  LoadedModule loaded(write_xm(module));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Sample& got = first_sample(loaded);
  EXPECT_EQ(got.length, 2u);
  EXPECT_EQ(got.volume, 64);
  // The loop length lies within the 14 bytes (three 4-byte fields, volume, finetune) but the type
  // byte doesn't, so the loop is off. Panning comes after the type and loses its 99 the same way.
  EXPECT_EQ(got.loop_type, LOOP_NONE);
  EXPECT_EQ(got.panning, 0);
  // The data follow the short header directly.
  EXPECT_EQ(got.data[0], 1 << 8);
  EXPECT_EQ(got.data[1], 2 << 8);
}

TEST(XmLoader, Decodes8BitDeltas) {
  XmSample sample;
  // Each byte is a signed difference from the frame before: 10, then 10 + 5 = 15, then 15 - 3 =
  // 12, since 0xFD is -3. Times 256 that gives 2560, 3840 and 3072.
  sample.raw_data = std::vector<uint8_t>{10, 5, 0xFD};
  LoadedModule loaded(write_xm(module_with(instrument_of({sample}))));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Sample& got = first_sample(loaded);
  ASSERT_EQ(got.length, 3u);
  EXPECT_EQ(got.data[0], 2560);
  EXPECT_EQ(got.data[1], 3840);
  EXPECT_EQ(got.data[2], 3072);
  EXPECT_EQ(got.data[3], 0);  // an unlooped plain sample has no guard frame
}

TEST(XmLoader, Decodes16BitDeltasAndHalvesByteCounts) {
  XmSample sample;
  sample.is_16bit = true;
  // Deltas 1000, -3000, 0x7FFF (wraps past the top) as little-endian pairs, then one spare byte.
  sample.raw_data = std::vector<uint8_t>{0xE8, 0x03, 0x48, 0xF4, 0xFF, 0x7F, 0x55};
  // Halving drops the remainder: 7 bytes of data give 3 frames, start 3 gives 1 and length 5 gives
  // 2. The loop ends at 1 + 2 = 3, the end of the sound, so the guard frame replaces none of the
  // frames compared below.
  sample.loop_type = LOOP_FORWARD;
  sample.loop_start_bytes = 3;   // frame 1
  sample.loop_length_bytes = 5;  // 2 frames
  LoadedModule loaded(write_xm(module_with(instrument_of({sample}))));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Sample& got = first_sample(loaded);
  EXPECT_EQ(got.is_16bit, 1);
  ASSERT_EQ(got.length, 3u);
  EXPECT_EQ(got.loop_start, 1u);
  EXPECT_EQ(got.loop_length, 2u);
  EXPECT_EQ(got.data[0], 1000);
  EXPECT_EQ(got.data[1], -2000);
  EXPECT_EQ(got.data[2], static_cast<int16_t>(-2000 + 0x7FFF));
}

TEST(XmLoader, A16BitLengthOf1001BytesIs500Frames) {
  XmSample sample;
  sample.is_16bit = true;
  sample.raw_data = std::vector<uint8_t>(1001, 0);
  LoadedModule loaded(write_xm(module_with(instrument_of({sample}))));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  EXPECT_EQ(first_sample(loaded).length, 500u);
  EXPECT_EQ(first_sample(loaded).loop_length, 500u);
}

TEST(XmLoader, DecodesPackedSamples) {
  XmSample sample;
  sample.adpcm = true;
  // A nibble picks the delta to add: 1 adds 4, 2 takes away 1, 3 adds 127. The low nibble of a
  // byte comes first, so 0x21 means 1 and then 2.
  sample.adpcm_table[1] = 4;
  sample.adpcm_table[2] = -1;
  sample.adpcm_table[3] = 127;
  sample.adpcm_nibbles = {1, 2, 3, 3, 1};  // bytes 0x21, 0x33, 0x01: odd length
  LoadedModule loaded(write_xm(module_with(instrument_of({sample}))));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Sample& got = first_sample(loaded);
  ASSERT_EQ(got.length, 5u);
  // The running value goes 4, 3, then 130 wraps to -126, then 1, then 5. Five nibbles take three
  // bytes and the spare sixth is decoded too, so data[5], one past the sound, holds 5 * 256 =
  // 1280.
  const std::array<int16_t, 6> expected = {
      1024,
      768,
      static_cast<int16_t>(int8_t(3 + 127) * 256),  // the running value wraps in 8 bits
      static_cast<int16_t>(int8_t(3 + 127 + 127) * 256),
      static_cast<int16_t>(int8_t(3 + 127 + 127 + 4) * 256),
      static_cast<int16_t>(int8_t(3 + 127 + 127 + 4) * 256),  // the high nibble 0 of the last
  };                                                          // byte fills the frame at length
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got.data[i], expected[i]) << i;
}

TEST(XmLoader, LargePackedSamplesDecodeInPlace) {
  // A long stream is where decoding forwards could overtake the packed bytes.
  XmSample sample;
  sample.adpcm = true;
  for (int i = 0; i < 16; ++i) sample.adpcm_table[i] = static_cast<int8_t>(i - 8);
  int8_t value = 0;
  std::vector<int16_t> expected;
  // Works out the expected frames beside the input, with nibble n adding n - 8. The 10001 nibbles
  // fill 5001 bytes and grow to 20002 bytes of frames, and a packed byte overwritten too early
  // would change the frames after it.
  for (uint32_t i = 0; i < 10001; ++i) {
    const uint8_t nibble = static_cast<uint8_t>((i * 7 + i / 3) % 16);
    sample.adpcm_nibbles.push_back(nibble);
    value = static_cast<int8_t>(value + nibble - 8);
    expected.push_back(static_cast<int16_t>(value * 256));
  }
  LoadedModule loaded(write_xm(module_with(instrument_of({sample}))));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Sample& got = first_sample(loaded);
  ASSERT_EQ(got.length, expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(got.data[i], expected[i]) << i;
}

// Loops as stored, and what the loader makes of them.
struct LoopCase {
  const char* what;
  uint32_t length;
  uint8_t type;
  uint32_t start;
  uint32_t loop_length;
  uint8_t want_type;
  uint32_t want_start;
  uint32_t want_length;
};

// A loop past the sound is cut at its end: start 30 leaves 40 - 30 = 10. Start 1 with length
// 0xFFFFFFFF would sum to 0 in 32 bits, yet 39 must come out. A loop with nothing to play, through
// length 0 or a start at or past the end, becomes LOOP_NONE over the whole sound.
constexpr LoopCase LOOP_CASES[] = {
    {"forward", 40, LOOP_FORWARD, 2, 32, LOOP_FORWARD, 2, 32},
    {"ping-pong", 40, LOOP_PINGPONG, 4, 10, LOOP_PINGPONG, 4, 10},
    {"forward with length 0", 40, LOOP_FORWARD, 2, 0, LOOP_NONE, 0, 40},
    {"no loop keeps no points", 40, LOOP_NONE, 5, 6, LOOP_NONE, 0, 40},
    {"type 3 stays", 40, 3, 5, 6, 3, 5, 6},
    {"end past the sound is cut", 40, LOOP_FORWARD, 30, 100, LOOP_FORWARD, 30, 10},
    {"start at the end", 40, LOOP_PINGPONG, 40, 8, LOOP_NONE, 0, 40},
    {"start past the end", 40, LOOP_FORWARD, 1000, 8, LOOP_NONE, 0, 40},
    {"huge loop length", 40, LOOP_FORWARD, 1, 0xFFFFFFFF, LOOP_FORWARD, 1, 39},
    {"empty sample with a loop", 0, LOOP_FORWARD, 0, 8, LOOP_NONE, 0, 0},
};

void PrintTo(const LoopCase& c, std::ostream* out) {
  *out << c.what;
}

class Loops : public testing::TestWithParam<LoopCase> {};

TEST_P(Loops, AreNormalisedAndGuarded) {
  const LoopCase& c = GetParam();
  XmSample sample;
  // Frame i holds (i + 1) * 256, so a value tells its position, is never 0 and fits 8-bit data.
  for (uint32_t i = 0; i < c.length; ++i)
    sample.frames.push_back(static_cast<int16_t>((i + 1) << 8));
  sample.loop_type = c.type;
  sample.loop_start = c.start;
  sample.loop_length = c.loop_length;
  LoadedModule loaded(write_xm(module_with(instrument_of({sample}))));
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Sample& got = first_sample(loaded);
  EXPECT_EQ(got.loop_type, c.want_type);
  EXPECT_EQ(got.loop_start, c.want_start);
  EXPECT_EQ(got.loop_length, c.want_length);
  // With LOOP_NONE the loop is 0..length, so end is the slot just past the sound, index 40 for 40
  // frames, and must read as 0. Type 3 has no branch below, so its guard frame isn't checked.
  const uint32_t end = got.loop_start + got.loop_length;
  // The guard frame replaces whatever frame of the sound stood at the loop end.
  if (got.loop_type == LOOP_FORWARD) {
    EXPECT_EQ(got.data[end], got.data[got.loop_start]);
  } else if (got.loop_type == LOOP_PINGPONG) {
    EXPECT_EQ(got.data[end], got.data[end - 1]);
  } else if (got.loop_type == LOOP_NONE) {
    EXPECT_EQ(got.data[end], 0);
  }
  // Only the frame at the loop end may be replaced: loop 2 + 32 ends at 34, so data[34] is the
  // guard frame and data[35] still holds 36 * 256.
  if (end + 1 < c.length) {
    EXPECT_EQ(got.data[end + 1], static_cast<int16_t>((end + 2) << 8));  // the sound goes on
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Loops, testing::ValuesIn(LOOP_CASES));

TEST(XmLoader, ATruncatedModuleLoadsWithZeros) {
  XmSample sample;
  for (int i = 0; i < 100; ++i) sample.frames.push_back(static_cast<int16_t>(i << 8));
  std::vector<uint8_t> bytes = write_xm(module_with(instrument_of({sample})));
  // The last sample's data end the file and take one byte a frame, so this cut can't reach a
  // header.
  bytes.resize(bytes.size() - 60);  // the deltas of frames 40 to 99 are missing
  LoadedModule loaded(bytes);
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Sample& got = first_sample(loaded);
  ASSERT_EQ(got.length, 100u);
  EXPECT_EQ(got.data[39], 39 << 8);
  // Missing deltas read as 0: the sound holds its last value.
  EXPECT_EQ(got.data[40], 39 << 8);
  EXPECT_EQ(got.data[99], 39 << 8);
}

// Sample data that end early: the frames past them hold the last value, in either width, a
// 16-bit frame cut in half taking its low byte.
// The cut frame's delta is 0x1234 + 200 = 0x12FC: its low byte alone makes -200 + 0xFC = 52.
struct ShortData {
  const char* name;
  bool is_16bit;
  std::vector<int16_t> frames;
  size_t cut_bytes;  // of the sample data's end
  int16_t last;      // every frame from `kept` on
  uint32_t kept;     // frames decoded from the data
};

// kept counts the frames that got at least one byte. Six 8-bit frames less 3 bytes leave 3; six
// 16-bit frames are 12 bytes, and less 7 that leaves 5, two whole frames and half of the third.
const ShortData SHORT_DATA[] = {
    {"8-bit, ending away from zero", false, {1 << 8, 3 << 8, 7 << 8, 0, 0, 0}, 3, 7 << 8, 3},
    {"8-bit, ending at zero", false, {1 << 8, 3 << 8, 0, 5 << 8, 0, 0}, 3, 0, 3},
    {"16-bit, ending away from zero", true, {100, -200, 300, 0, 0, 0}, 6, 300, 3},
    {"16-bit, cut inside a frame", true, {100, -200, 0x1234, 9, 9, 9}, 7, 52, 3},
};

class ShortSampleData : public testing::TestWithParam<ShortData> {};

TEST_P(ShortSampleData, LeaveTheLastValueInTheFramesTheyLack) {
  const ShortData& c = GetParam();
  XmSample sample = sample_of(c.frames);
  sample.is_16bit = c.is_16bit;
  std::vector<uint8_t> bytes = write_xm(module_with(instrument_of({sample})));
  bytes.resize(bytes.size() - c.cut_bytes);
  LoadedModule loaded(bytes);
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Sample& got = first_sample(loaded);
  ASSERT_EQ(got.length, c.frames.size());
  // Stops before frame kept - 1, which in the cut case decodes to 52 and not to the frame written;
  // the check after the loops compares it with last.
  for (uint32_t i = 0; i + 1 < c.kept; ++i) EXPECT_EQ(got.data[i], c.frames[i]) << i;
  for (uint32_t i = c.kept; i < got.length; ++i) EXPECT_EQ(got.data[i], c.last) << i;
  EXPECT_EQ(got.data[c.kept - 1], c.last);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortSampleData, testing::ValuesIn(SHORT_DATA),
                         [](const auto& info) {
                           // gtest takes only letters, digits and underscores in these names, so
                           // "8-bit, ending at zero" becomes 8_bit__ending_at_zero.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A pattern of 32 channels whose cells take 1 to 6 bytes each, masked and plain, so that cells
// fall across every place the loader's reads might split the data.
struct PackedCells {
  std::vector<uint8_t> bytes;
  std::vector<size_t> first_byte;  // of each cell
  std::vector<Cell> cells;         // as the loader should make them, the instrument checked
};

// Writes the packed bytes and the cells expected from them side by side. Cell i is plain when i %
// 5 is 4, otherwise a mask of i % 32 and the fields it names. Instruments run over 0, 1 and 2, but
// module_of_cells has only one, so a 2 is expected back as 0.
PackedCells varied_cells(uint16_t rows, uint8_t channels) {
  PackedCells packed;
  for (uint32_t i = 0; i < uint32_t{rows} * channels; ++i) {
    packed.first_byte.push_back(packed.bytes.size());
    // The note stays in 1 to 96: a plain cell starts with it, and a set top bit would turn it into
    // a mask.
    const uint8_t fields[5] = {static_cast<uint8_t>(1 + i % 96), static_cast<uint8_t>(i % 3),
                               static_cast<uint8_t>(0x10 + i % 0x40), static_cast<uint8_t>(i % 36),
                               static_cast<uint8_t>(i * 7)};
    const uint8_t mask = static_cast<uint8_t>(i % 32);
    if (i % 5 == 4) {  // plain
      packed.bytes.insert(packed.bytes.end(), fields, fields + 5);
      packed.cells.push_back(
          {fields[0], fields[1] > 1 ? uint8_t{0} : fields[1], fields[2], fields[3], fields[4]});
      continue;
    }
    packed.bytes.push_back(0x80 | mask);
    // Fields the mask leaves out stay 0. For i = 5 the mask has bits 0 and 2, the bytes are 0x85,
    // 6, 0x15, and the expected cell is note 6, volume 0x15 and zeros.
    uint8_t kept[5] = {};
    for (int f = 0; f < 5; ++f)
      if (mask & (1 << f)) packed.bytes.push_back(kept[f] = fields[f]);
    packed.cells.push_back(
        {kept[0], kept[1] > 1 ? uint8_t{0} : kept[1], kept[2], kept[3], kept[4]});
  }
  return packed;
}

size_t cell_end(const PackedCells& packed, uint32_t cell) {
  return cell + 1 < packed.first_byte.size() ? packed.first_byte[cell + 1] : packed.bytes.size();
}

XmModule module_of_cells(const PackedCells& packed, uint16_t rows, uint8_t channels) {
  // This instrument lies behind the pattern data and reads back right only if the loader finds
  // where the cells end.
  XmModule module = module_with(instrument_of({sample_of({1 << 8, 2 << 8})}));
  module.instruments[0].name = "after the cells";
  module.channels = channels;
  module.patterns.resize(1);
  module.patterns[0].raw_data = packed.bytes;
  module.patterns[0].row_count = rows;
  module.orders = {0};
  return module;
}

TEST(XmLoader, CellsDecodeAlikeWhereverTheReadsSplitThem) {
  constexpr uint16_t ROWS = 256;
  constexpr uint8_t CHANNELS = 32;
  const PackedCells packed = varied_cells(ROWS, CHANNELS);
  ASSERT_GT(packed.bytes.size(), 3u * 4096) << "several of the loader's reads";
  const std::vector<uint8_t> bytes = write_xm(module_of_cells(packed, ROWS, CHANNELS));
  LoadedModule loaded(bytes);
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  const Pattern& pattern = loaded.song.patterns[0];
  ASSERT_EQ(pattern.stored_cells, packed.cells.size());
  for (uint32_t i = 0; i < packed.cells.size(); ++i) {
    const Cell& got = pattern_cell(pattern, i);
    const Cell& want = packed.cells[i];
    ASSERT_EQ(
        std::vector<uint8_t>({got.note, got.instrument, got.volume, got.effect, got.parameter}),
        std::vector<uint8_t>(
            {want.note, want.instrument, want.volume, want.effect, want.parameter}))
        << "cell " << i;
  }
  // The instrument after the cells is read from where they end.
  EXPECT_STREQ(loaded.song.instruments[0].name, "after the cells");
  EXPECT_EQ(first_sample(loaded).data[1], 2 << 8);
}

TEST(XmLoader, AFileEndingInsideThePatternKeepsTheCellsItHoldsAndNoMore) {
  constexpr uint16_t ROWS = 256;
  constexpr uint8_t CHANNELS = 32;
  const PackedCells packed = varied_cells(ROWS, CHANNELS);
  const std::vector<uint8_t> whole = write_xm(module_of_cells(packed, ROWS, CHANNELS));
  // The first pattern's data follow the file header and one pattern header. The comparison below
  // guards this sum, since cuts counted from a wrong start would fall in other cells.
  const size_t data_start = XM_HEADER_SIZE + XM_PATTERN_HEADER_BYTES;
  ASSERT_TRUE(std::equal(packed.bytes.begin(), packed.bytes.begin() + 16,
                         whole.begin() + static_cast<ptrdiff_t>(data_start)));
  // Cuts around 4096 and just past 8192 meet the edges of the loader's reads. None leaves the data
  // whole, so there is a cell that comes up short in each round.
  for (size_t cut : {size_t{1}, size_t{4090}, size_t{4095}, size_t{4096}, size_t{4097},
                     size_t{8193}, packed.bytes.size() - 1}) {
    std::vector<uint8_t> bytes(whole.begin(),
                               whole.begin() + static_cast<ptrdiff_t>(data_start + cut));
    LoadedModule loaded(bytes);
    ASSERT_TRUE(loaded.status) << loaded.error.text;
    const Pattern& pattern = loaded.song.patterns[0];
    // Every cell the data hold whole, then the one whose read came up short (in part, or
    // empty where the data end between two cells); none after.
    uint32_t whole_cells = 0;
    while (whole_cells < packed.cells.size() && cell_end(packed, whole_cells) <= cut) ++whole_cells;
    // With cut 1, cell 0 is the single byte 0x80 and whole, and cell 1 finds no data: one whole
    // cell, two stored.
    const uint32_t begun = whole_cells + 1;
    ASSERT_EQ(pattern.stored_cells, begun) << cut;
    for (uint32_t i = 0; i < whole_cells; ++i)
      ASSERT_EQ(pattern_cell(pattern, i).parameter, packed.cells[i].parameter) << cut << " " << i;
    // These cells aren't stored and must read as empty. The step of 97 shares no factor with 32,
    // so it visits the channels in turn without testing all 8192 cells.
    for (uint32_t i = begun; i < uint32_t{ROWS} * CHANNELS; i += 97)
      ASSERT_EQ(pattern_cell(pattern, i).note | pattern_cell(pattern, i).effect, 0) << cut;
  }
}

TEST(XmLoader, CellsAPatternClaimsPastTheDataCountAgainstTheHeapWithoutBeingMade) {
  // 65,535 rows of 32 channels: 10 MiB of cells, of which the file holds one, and the one begun
  // where it ends.
  XmModule module;
  module.channels = 32;
  module.patterns.resize(1);
  module.patterns[0].raw_data = std::vector<uint8_t>{0x81, 0x31};
  module.patterns[0].row_count = 65535;
  module.orders = {0};
  const std::vector<uint8_t> bytes = write_xm(module);
  // The heap is charged for the full pattern although two cells are stored, as the two loads show:
  // 4096 bytes above this size leave room for the other records, and one byte below it is refused.
  constexpr size_t CLAIMED = size_t{65535} * 32 * sizeof(Cell);

  LoadedModule loaded(bytes, CLAIMED + 4096);
  ASSERT_TRUE(loaded.status) << loaded.error.text;
  EXPECT_EQ(loaded.song.patterns[0].stored_cells, 2u);
  EXPECT_EQ(pattern_cell(loaded.song.patterns[0], 0).note, 0x31);
  EXPECT_EQ(pattern_cell(loaded.song.patterns[0], 65535u * 32 - 1).note, 0);

  LoadedModule refused(bytes, CLAIMED - 1);
  EXPECT_EQ(refused.status, 0u);
  EXPECT_STREQ(refused.error.text, "out of memory");
}

// Modules the loader refuses, and the reason it gives.
struct Rejection {
  const char* reason;
  // A function, so that the module is built when its test runs; the lambdas in the table capture
  // nothing and convert to this pointer.
  XmModule (*make)();
};

XmModule two_patterns_second_without_rows() {
  XmModule module;
  module.patterns.resize(2);
  module.patterns[1].row_count = 0;
  return module;
}

XmModule instrument_with_17_samples() {
  XmModule module;
  module.instruments.resize(2);
  module.instruments[1].samples = {sample_of({0})};
  module.instruments[1].sample_count = 17;
  return module;
}

// Reasons are compared whole, numbers included. Patterns and samples count from 0 and instruments
// from 1, so patterns[1] is pattern 1 but instruments[1] is instrument 2.
const Rejection REJECTIONS[] = {
    {"song length 0",
     [] {
       XmModule m;
       m.orders = {};
       return m;
     }},
    {"song length 257",
     [] {
       XmModule m;
       m.song_length = 257;
       return m;
     }},
    {"33 channels",
     [] {
       XmModule m;
       m.channels = 33;
       return m;
     }},
    {"0 channels",
     [] {
       XmModule m;
       m.channels = 0x100;
       return m;
     }},  // the low byte counts
    {"no patterns",
     [] {
       XmModule m;
       m.patterns = {};
       return m;
     }},
    {"pattern 1 has no rows", two_patterns_second_without_rows},
    {"instrument 2 has 17 samples", instrument_with_17_samples},
    {"instrument 1 sample header size 41",
     [] {
       XmModule m = module_with(instrument_of({sample_of({0})}));
       m.instruments[0].sample_header_size = 41;
       return m;
     }},
    {"sample 1 of instrument 1 is 4194304 frames long",
     [] {
       XmSample big;
       // The limit itself is already too long. The sample is 8-bit, so its byte count is its frame
       // count, and the header alone is enough for the refusal.
       big.length_bytes = MAX_SAMPLE_FRAMES;
       XmModule m;
       m.instruments.push_back(instrument_of({sample_of({0}), big}));
       return m;
     }},
};

void PrintTo(const Rejection& c, std::ostream* out) {
  *out << c.reason;
}

class Rejections : public testing::TestWithParam<Rejection> {};

TEST_P(Rejections, FailWithTheirReason) {
  LoadedModule loaded(write_xm(GetParam().make()));
  EXPECT_EQ(loaded.status, 0u);
  EXPECT_STREQ(loaded.error.text, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rejections, testing::ValuesIn(REJECTIONS));

TEST(XmLoader, AnExhaustedHeapFailsTheLoad) {
  constexpr size_t SMALL_HEAP = 64 * 1024;
  XmSample sample;
  sample.length_bytes = SMALL_HEAP;  // 8-bit: twice as many bytes as frames in memory
  LoadedModule loaded(write_xm(module_with(instrument_of({sample}))), SMALL_HEAP);
  EXPECT_EQ(loaded.status, 0u);
  EXPECT_STREQ(loaded.error.text, "out of memory");

  // The same heap takes a module with one frame, so the failure above comes from the sample's size
  // and not from the other records.
  LoadedModule fits(write_xm(module_with(instrument_of({sample_of({0})}))), SMALL_HEAP);
  EXPECT_TRUE(fits.status) << fits.error.text;
}

// A memory source whose seeks fail from the `working_seeks` + 1st on, as a pipe's do.
int working_seeks = 0;
// The budget lives outside the function because the seek's parameters have no place for it, so it
// must be set before each load. It is tested before it drops: from 2, the calls see 2, 1, then 0
// and fail, and later calls go on failing.
int64_t failing_seek(SourceState& state, int32_t offset, uint32_t origin) {
  if (working_seeks-- <= 0) return -1;
  return MEMORY_SOURCE.seek(state, offset, origin);
}
const SourceTable SEEKLESS_SOURCE = {MEMORY_SOURCE.open, MEMORY_SOURCE.read, failing_seek,
                                     MEMORY_SOURCE.close};

TEST(XmLoader, ASeekThatFailsFailsTheLoadWithItsReason) {
  XmModule module = module_with(instrument_of({sample_of({1, 2, 3})}));
  module.instruments.push_back(XmInstrument{});  // no samples: the other instrument seek
  const std::vector<uint8_t> bytes = write_xm(module);
  // The seek past the header, the first instrument's, the second instrument's.
  for (int working : {0, 1, 2, 3}) {
    working_seeks = working;
    SourceState state;
    // The loading steps are written out here because LoadedModule's constructor always opens
    // MEMORY_SOURCE.
    SEEKLESS_SOURCE.open(state, bytes.data(), bytes.size());
    Source source{SEEKLESS_SOURCE, state};
    uint8_t header[XM_HEADER_SIZE] = {};
    source.read(header, XM_HEADER_SIZE);
    Heap* heap = heap_create(MAX_HEAP_BYTES);
    Module song{};
    LoadError error{};
    const uint32_t status = xm_load(song, header, source, heap, &error);
    // Pointers in song end with the heap, so only status and error are looked at from here on.
    heap_destroy(heap);
    if (working < 3) {
      EXPECT_EQ(status, 0u) << working;
      EXPECT_STREQ(error.text, "cannot seek in the input") << working;
    } else {
      EXPECT_NE(status, 0u) << error.text;
    }
  }
}

}  // namespace
