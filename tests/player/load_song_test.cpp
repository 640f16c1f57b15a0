#include "player/load_song.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "module/xm_writer.h"  // the format's fixed sizes
#include "platform/heap.h"
#include "platform/little_endian.h"
#include "player/sources.h"
#include "resources/builtin_module.h"
#include "tests/support/temp_file.h"

namespace {

// One load into a fresh heap, kept until the end of the test.
struct Load {
  Load(const void* source, uintptr_t size_or_module, uint32_t flags)
      : heap(heap_create(MAX_HEAP_BYTES)) {
    status = load_song(song, heap, source, size_or_module, flags, &error);
  }
  ~Load() { heap_destroy(heap); }
  Heap* heap;
  Module song{};
  LoadError error{};
  uint32_t status = 0;
};

void expect_same_module(const Module& a, const Module& b) {
  EXPECT_STREQ(a.name, b.name);
  EXPECT_EQ(a.song_length, b.song_length);
  ASSERT_EQ(a.pattern_count, b.pattern_count);
  ASSERT_EQ(a.instrument_count, b.instrument_count);
  ASSERT_EQ(a.channel_count, b.channel_count);
  for (uint32_t p = 0; p < a.pattern_count; ++p) {
    ASSERT_EQ(a.patterns[p].row_count, b.patterns[p].row_count);
    ASSERT_EQ(a.patterns[p].stored_cells, b.patterns[p].stored_cells);
    EXPECT_EQ(std::memcmp(a.patterns[p].cells, b.patterns[p].cells,
                          a.patterns[p].stored_cells * sizeof(Cell)),
              0);
  }
  for (uint32_t i = 0; i < a.instrument_count; ++i)
    for (uint32_t s = 0; s < MAX_INSTRUMENT_SAMPLES; ++s) {
      const Sample* x = a.instruments[i].samples[s];
      const Sample* y = b.instruments[i].samples[s];
      ASSERT_EQ(x == nullptr, y == nullptr);
      if (!x) continue;
      ASSERT_EQ(x->length, y->length);
      EXPECT_EQ(std::memcmp(x->data, y->data, (x->length + SAMPLE_GUARD_FRAMES) * 2), 0);
    }
}

TEST(LoadModule, EverySourceGivesTheSameModule) {
  const TempFile module_file("builtin.xm");
  ASSERT_TRUE(write_file(module_file.path(), BUILTIN_MODULE, BUILTIN_MODULE_SIZE));
  Load memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE, PLAY_FROM_MEMORY);
  Load file(module_file.c_str(), 0, PLAY_FROM_FILE);
  Load by_id(reinterpret_cast<const void*>(BUILTIN_MODULE_RESOURCE_ID), 0, 0);
  Load by_name(BUILTIN_MODULE_RESOURCE_NAME, 0, 0);
  ASSERT_TRUE(memory.status) << memory.error.text;
  for (const Load* other : {&file, &by_id, &by_name}) {
    ASSERT_TRUE(other->status) << other->error.text;
    expect_same_module(memory.song, other->song);
  }
}

TEST(LoadModule, SourcesThatHoldNothingSayWhy) {
  Load missing_file("/nonexistent/song.xm", 0, PLAY_FROM_FILE);
  Load missing_item(reinterpret_cast<const void*>(BUILTIN_MODULE_RESOURCE_ID + 1), 0, 0);
  Load empty_block(BUILTIN_MODULE, 0, PLAY_FROM_MEMORY);
  EXPECT_EQ(missing_file.status, 0u);
  EXPECT_STREQ(missing_file.error.text, "No such file or directory");
  EXPECT_EQ(missing_item.status, 0u);
  EXPECT_STREQ(missing_item.error.text, "empty");
  EXPECT_EQ(empty_block.status, 0u);
  EXPECT_STREQ(empty_block.error.text, "empty");
}

// A file of about a thousand bytes whose headers make the loader come back to the same sixteen
// sample headers of 4 million frames for every other one of its 255 instruments: a file's
// position stops at its end, so the empty instrument read there seeks 33 bytes back onto a
// real instrument header, which seeks back to the sample headers. Some 16 GiB of samples.
std::vector<uint8_t> heap_exhausting_file() {
  // Where the fields lie in the file's headers.
  constexpr size_t HEADER_SIZE_AT = 60, SONG_LENGTH_AT = 64, CHANNELS_AT = 68, PATTERNS_AT = 70,
                   INSTRUMENTS_AT = 72, ROWS_AT = 5, SAMPLE_COUNT_AT = 27,
                   SAMPLE_HEADER_SIZE_AT = 29;
  constexpr size_t INSTRUMENT_FIRST_PART = 33;  // what every instrument header holds
  constexpr size_t INSTRUMENT_READ = 241;       // what the loader reads of one with samples
  constexpr uint16_t INSTRUMENTS = 255;

  constexpr size_t PATTERN_AT = XM_HEADER_SIZE;
  constexpr size_t FIRST_INSTRUMENT_AT = PATTERN_AT + XM_PATTERN_HEADER_BYTES;
  constexpr size_t SAMPLE_HEADERS_AT = FIRST_INSTRUMENT_AT + INSTRUMENT_FIRST_PART;
  constexpr size_t LOOPING_INSTRUMENT_AT =
      SAMPLE_HEADERS_AT + MAX_INSTRUMENT_SAMPLES * XM_SAMPLE_HEADER_BYTES;
  constexpr size_t FILE_SIZE = LOOPING_INSTRUMENT_AT + INSTRUMENT_FIRST_PART;

  std::vector<uint8_t> bytes(FILE_SIZE, 0);
  store_le32(bytes.data() + HEADER_SIZE_AT, XM_HEADER_SIZE_FIELD);
  store_le16(bytes.data() + SONG_LENGTH_AT, 1);
  store_le16(bytes.data() + CHANNELS_AT, 1);
  store_le16(bytes.data() + PATTERNS_AT, 1);
  store_le16(bytes.data() + INSTRUMENTS_AT, INSTRUMENTS);
  store_le32(bytes.data() + PATTERN_AT, XM_PATTERN_HEADER_BYTES);
  store_le16(bytes.data() + PATTERN_AT + ROWS_AT, 1);  // one row, no data
  // Empty, and its header size reaches to the looping instrument.
  store_le32(bytes.data() + FIRST_INSTRUMENT_AT, LOOPING_INSTRUMENT_AT - FIRST_INSTRUMENT_AT);
  for (size_t s = 0; s < MAX_INSTRUMENT_SAMPLES; ++s)
    store_le32(bytes.data() + SAMPLE_HEADERS_AT + XM_SAMPLE_HEADER_BYTES * s,
               MAX_SAMPLE_FRAMES - 1);
  // Read with its second part beyond the end, its header size seeks back to the sample headers.
  store_le32(
      bytes.data() + LOOPING_INSTRUMENT_AT,
      static_cast<uint32_t>(int64_t{SAMPLE_HEADERS_AT} - int64_t{FILE_SIZE} + INSTRUMENT_READ));
  store_le16(bytes.data() + LOOPING_INSTRUMENT_AT + SAMPLE_COUNT_AT, MAX_INSTRUMENT_SAMPLES);
  store_le32(bytes.data() + LOOPING_INSTRUMENT_AT + SAMPLE_HEADER_SIZE_AT, XM_SAMPLE_HEADER_BYTES);
  return bytes;
}

TEST(LoadModule, TheHeapCeilingStopsAHostileFile) {
  const std::vector<uint8_t> bytes = heap_exhausting_file();
  const TempFile module_file("hostile.xm");
  ASSERT_TRUE(module_file.write(bytes));
  Load file(module_file.c_str(), 0, PLAY_FROM_FILE);
  EXPECT_EQ(file.status, 0u);
  EXPECT_STREQ(file.error.text, "out of memory");
  // The same loads once: instrument 2 takes its samples, and a memory cursor that ran past
  // the end never comes back.
  Load memory(bytes.data(), bytes.size(), PLAY_FROM_MEMORY);
  ASSERT_TRUE(memory.status) << memory.error.text;
  EXPECT_EQ(memory.song.instruments[1].sample_count, 16);
  EXPECT_EQ(memory.song.instruments[3].sample_count, 0);
}

TEST(LoadModule, AShortFileDeclaringAHugePatternLoadsAsFromMemory) {
  XmModule module;
  module.channels = 32;
  module.patterns[0].row_count = 65535;
  module.patterns[0].raw_data = std::vector<uint8_t>{0x80};  // one empty cell, then nothing
  const std::vector<uint8_t> bytes = write_xm(module);
  const TempFile module_file("huge_pattern.xm");
  ASSERT_TRUE(module_file.write(bytes));
  Load file(module_file.c_str(), 0, PLAY_FROM_FILE);
  Load memory(bytes.data(), bytes.size(), PLAY_FROM_MEMORY);
  ASSERT_TRUE(memory.status) << memory.error.text;
  ASSERT_TRUE(file.status) << file.error.text;
  expect_same_module(memory.song, file.song);
}

TEST(LoadModule, APipeFailsTheLoadBecauseItCannotSeek) {
  XmModule module;
  XmInstrument instrument;
  instrument.samples.resize(1);
  instrument.samples[0].frames = {1, 2, 3};
  module.instruments.push_back(instrument);
  const std::vector<uint8_t> bytes = write_xm(module);
  const TempFile fifo("pipe");
  const std::string& path = fifo.path();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::signal(SIGPIPE, SIG_IGN);  // the loader may stop reading before the writer is done
  std::thread writer([&] {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  });
  Load pipe(path.c_str(), 0, PLAY_FROM_FILE);
  writer.join();
  EXPECT_EQ(pipe.status, 0u);
  EXPECT_STREQ(pipe.error.text, "cannot seek in the input");
}

}  // namespace
