/*
 * Checks the memory source and the file source through their tables of open, read, seek and close
 * functions, each working on a SourceState that the caller owns. Small tests run both over the
 * same ten bytes, whose values equal their offsets, so a byte that was read tells where it came
 * from. Larger ones compare the file source with a copy of the contents kept in memory and count
 * its system reads. A state is opened before it is used, and file states are closed before their
 * file is removed.
 */
#include "player/sources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_file.h"

namespace {

constexpr int32_t BLOCK_SIZE = 10;
constexpr uint8_t UNTOUCHED = 0xEE;

const std::array<uint8_t, BLOCK_SIZE> BYTES = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

struct ReadCase {
  int32_t start;
  int32_t count;
  int32_t copied;
  int64_t memory_cursor;  // advances by the count even past the end
  int64_t file_position;  // never passes the end of the file
};

constexpr ReadCase READ_CASES[] = {
    {3, 0, 0, 3, 3},             // nothing asked, nothing moves
    {BLOCK_SIZE, 4, 0, 10, 10},  // at the end: nothing copied, cursor stays
    {2, 3, 3, 5, 5},
    {7, 3, 3, 10, 10},  // up to exactly the end
    {8, 4, 2, 12, 10},  // crosses the end by 2
};

// One open source of each kind over the same ten bytes.
class SourceFixture : public testing::Test {
 protected:
  // The bytes must be on disk before the file source opens them. A fatal failure here skips the
  // test body, though TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(write_file(bytes_file_.path(), BYTES.data(), BYTES.size()));
    MEMORY_SOURCE.open(memory_, BYTES.data(), BYTES.size());
    FILE_SOURCE.open(file_, bytes_file_.c_str(), 0);
    ASSERT_GE(file_.file.file, 0);
  }
  void TearDown() override { FILE_SOURCE.close(file_); }
  int64_t file_position() const { return file_.file.position; }

  TempFile bytes_file_{"ten_bytes.bin"};
  SourceState memory_;
  SourceState file_;
};

TEST_F(SourceFixture, ReadsCopyWhatRemainsAndLeaveTheRestUntouched) {
  for (const ReadCase& c : READ_CASES) {
    for (SourceState* state : {&memory_, &file_}) {
      const SourceTable& table = state == &memory_ ? MEMORY_SOURCE : FILE_SOURCE;
      // Seeking from the start makes each row independent of where the row before it left the
      // cursor.
      table.seek(*state, c.start, FILE_BEGIN);
      // Eight bytes are more than the largest count, 4, so a write beyond the request shows up as
      // a lost UNTOUCHED.
      std::array<uint8_t, 8> destination;
      destination.fill(UNTOUCHED);
      EXPECT_EQ(table.read(*state, destination.data(), c.count), c.copied);
      // BYTES is indexed only while i is below c.copied, so the row that starts at 10 never reads
      // outside the array.
      for (int32_t i = 0; i < static_cast<int32_t>(destination.size()); ++i)
        EXPECT_EQ(destination[i], i < c.copied ? BYTES[c.start + i] : UNTOUCHED)
            << "start " << c.start << " count " << c.count << " byte " << i;
    }
    // The two kinds part only when a read crosses the end: from 8 with count 4, memory stands at
    // 12 and the file at 10.
    EXPECT_EQ(memory_.memory.cursor, c.memory_cursor) << "start " << c.start;
    EXPECT_EQ(file_position(), c.file_position) << "start " << c.start;
  }
}

TEST_F(SourceFixture, SeekFromCurrentCountsFromACursorPastTheEnd) {
  uint8_t destination[4];
  MEMORY_SOURCE.seek(memory_, 8, FILE_BEGIN);
  MEMORY_SOURCE.read(memory_, destination, 4);  // cursor 12
  // 12 - 3 = 9 lies inside the block again, so the seek is taken. A cursor held at the end would
  // have given 10 - 3 = 7.
  EXPECT_EQ(MEMORY_SOURCE.seek(memory_, -3, FILE_CURRENT), 9);
  uint8_t byte = UNTOUCHED;
  EXPECT_EQ(MEMORY_SOURCE.read(memory_, &byte, 1), 1);
  EXPECT_EQ(byte, 9);
}

struct SeekCase {
  int32_t offset;
  uint32_t origin;
  // Expected both as the seek's return value and as the cursor stored in the state.
  int64_t cursor;  // from cursor 5
};

constexpr SeekCase SEEK_CASES[] = {
    {BLOCK_SIZE, FILE_BEGIN, BLOCK_SIZE},  // exactly the end is accepted
    {BLOCK_SIZE + 1, FILE_BEGIN, 5},       // past the end: unchanged
    {-1, FILE_BEGIN, 5},                   // before the start: unchanged
    {-3, FILE_CURRENT, 2},                 // backwards
    {-5, FILE_CURRENT, 0},
    {-6, FILE_CURRENT, 5},
    {5, FILE_CURRENT, BLOCK_SIZE},
    {2, FILE_END, 7},  // any origin but the start counts from the cursor
};

TEST_F(SourceFixture, MemorySeekStaysWithinTheBlock) {
  for (const SeekCase& c : SEEK_CASES) {
    // Starts each row from 5 again, as the row before may have moved the cursor. From here -6
    // would give -1, so the cursor stays at 5.
    MEMORY_SOURCE.seek(memory_, 5, FILE_BEGIN);
    EXPECT_EQ(MEMORY_SOURCE.seek(memory_, c.offset, c.origin), c.cursor)
        << "offset " << c.offset << " origin " << c.origin;
    EXPECT_EQ(memory_.memory.cursor, c.cursor);
  }
}

// 6 - 4 = 2, and the byte read there proves the position without looking into the state.
TEST_F(SourceFixture, FileSeekGoesBackFromTheCurrentPosition) {
  FILE_SOURCE.seek(file_, 6, FILE_BEGIN);
  FILE_SOURCE.seek(file_, -4, FILE_CURRENT);
  uint8_t byte = UNTOUCHED;
  EXPECT_EQ(FILE_SOURCE.read(file_, &byte, 1), 1);
  EXPECT_EQ(byte, 2);
}

// Reads of every size, across the read-ahead buffer's edges and past the end, mixed with seeks
// inside and outside what is buffered: every byte as in the file, every position as asked.
TEST(FileSource, ReadsAndSeeksThroughTheReadAheadGiveTheFileAsItIs) {
  // A fixed seed gives the same steps on each run, so a failing step number can be reproduced.
  std::mt19937 rng(2203);
  // The odd 123 bytes make the last stretch of the file shorter than a buffer.
  std::vector<uint8_t> contents(3 * FILE_BUFFER_BYTES + 123);
  for (uint8_t& byte : contents) byte = static_cast<uint8_t>(rng());
  const TempFile file("read_ahead.bin");
  ASSERT_TRUE(file.write(contents));
  const std::string path = file.path();
  const int64_t size = static_cast<int64_t>(contents.size());
  SourceState state;
  FILE_SOURCE.open(state, path.c_str(), 0);
  int64_t position = 0;
  std::vector<uint8_t> got(2 * FILE_BUFFER_BYTES + 7);
  for (int step = 0; step < 3000; ++step) {
    const uint32_t kind = rng() % 8;
    if (kind == 0) {
      // Targets reach up to 99 bytes past the end, which the file source accepts and reports as
      // asked.
      const int32_t target = static_cast<int32_t>(rng() % (size + 100));
      ASSERT_EQ(FILE_SOURCE.seek(state, target, FILE_BEGIN), target) << "step " << step;
      position = target;
    } else if (kind == 1) {
      // Mostly near the reader, inside the buffer; now and then before the start of the file,
      // which leaves the reader where it is.
      const int32_t offset = static_cast<int32_t>(rng() % 600) - 500;
      // The model of a relative seek: from 200 an offset of -500 would give -300, so 200 is kept.
      const int64_t expected = position + offset < 0 ? position : position + offset;
      ASSERT_EQ(FILE_SOURCE.seek(state, offset, FILE_CURRENT), expected) << "step " << step;
      position = expected;
    } else {
      // One step in eight may ask for more than two buffers; five in eight ask for 0 to 39 bytes.
      const int32_t count = static_cast<int32_t>(kind == 2 ? rng() % got.size() : rng() % 40);
      // After a seek past the end, size - position is negative, and the max turns that into 0
      // bytes.
      const int64_t available = std::max<int64_t>(0, std::min<int64_t>(count, size - position));
      ASSERT_EQ(FILE_SOURCE.read(state, got.data(), count), available) << "step " << step;
      ASSERT_TRUE(std::equal(got.begin(), got.begin() + available, contents.begin() + position))
          << "step " << step << ", " << count << " bytes at " << position;
      // Moves by the bytes delivered, not by count, because a file read cut short by the end stops
      // there.
      position += available;
    }
  }
  FILE_SOURCE.close(state);
}

// From 10, -3 gives 7; then -8 would give -1 and is refused. Unlike the memory source, the file
// source takes 15, and a read there delivers nothing and leaves the position alone.
TEST_F(SourceFixture, FileSeekFromTheEndAndBeforeTheStart) {
  EXPECT_EQ(FILE_SOURCE.seek(file_, -3, FILE_END), BLOCK_SIZE - 3);
  EXPECT_EQ(FILE_SOURCE.seek(file_, -8, FILE_CURRENT), BLOCK_SIZE - 3);  // before 0: stays
  EXPECT_EQ(FILE_SOURCE.seek(file_, 5, FILE_END), BLOCK_SIZE + 5);       // past the end: taken
  uint8_t byte = UNTOUCHED;
  EXPECT_EQ(FILE_SOURCE.read(file_, &byte, 1), 0);
  EXPECT_EQ(file_position(), BLOCK_SIZE + 5);
}

// A file of `size` bytes counting up modulo 251, open through the file source.
class BigFile : public testing::Test {
 protected:
  // Each test calls this first, with its own size. The test's name is part of the path, so two
  // tests don't share a file.
  void make(size_t size) {
    path_ = testing::TempDir() + "vantorell_big_" +
            testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
    bytes_.resize(size);
    // 251 divides no power of two, so bytes a power of two apart differ and data from such a wrong
    // offset is noticed.
    for (size_t i = 0; i < size; ++i) bytes_[i] = static_cast<uint8_t>(i % 251);
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes_.data(), 1, bytes_.size(), file);
    std::fclose(file);
    FILE_SOURCE.open(state_, path_.c_str(), 0);
    ASSERT_GE(state_.file.file, 0);
  }
  void TearDown() override {
    FILE_SOURCE.close(state_);
    std::remove(path_.c_str());
  }
  std::string path_;
  std::vector<uint8_t> bytes_;
  SourceState state_;
};

TEST_F(BigFile, ByteByByteReadsAskTheSystemOncePerBufferAndNeverAgainPastTheEnd) {
  make(3 * FILE_BUFFER_BYTES + 100);
  uint8_t byte = 0;
  for (size_t i = 0; i < bytes_.size(); ++i) {
    ASSERT_EQ(FILE_SOURCE.read(state_, &byte, 1), 1);
    ASSERT_EQ(byte, bytes_[i]) << i;
  }
  // Three full buffers and one short one of 100 bytes make four reads.
  EXPECT_EQ(state_.file.system_reads, 4u);
  // The end has to be remembered: of these 100000 reads, one may reach the system.
  for (int i = 0; i < 100000; ++i) ASSERT_EQ(FILE_SOURCE.read(state_, &byte, 1), 0);
  EXPECT_EQ(state_.file.system_reads, 5u);  // the one that met the end
  // Back inside the file, reading goes on from the right place.
  FILE_SOURCE.seek(state_, 7, FILE_BEGIN);
  ASSERT_EQ(FILE_SOURCE.read(state_, &byte, 1), 1);
  EXPECT_EQ(byte, bytes_[7]);
}

TEST_F(BigFile, LargeReadsAndSmallOnesMixedDeliverTheFileInOrder) {
  make(5 * FILE_BUFFER_BYTES + 12345);
  std::vector<uint8_t> got(bytes_.size() + 50, UNTOUCHED);
  size_t at = 0;
  // The first six counts add up to three buffers and 387 bytes. The last, 4194304, is expected to
  // take whatever is left, and the 50 spare bytes in got show whether anything was written after
  // it.
  for (int32_t count : {3, 336, 2 * FILE_BUFFER_BYTES + 7, 1, 40, FILE_BUFFER_BYTES, 1 << 22}) {
    const int32_t n = FILE_SOURCE.read(state_, got.data() + at, count);
    ASSERT_EQ(n, static_cast<int32_t>(std::min<size_t>(count, bytes_.size() - at)));
    at += n;
  }
  EXPECT_EQ(at, bytes_.size());
  EXPECT_TRUE(std::equal(bytes_.begin(), bytes_.end(), got.begin()));
  EXPECT_EQ(got[bytes_.size()], UNTOUCHED);
}

TEST(FileSource, APipeReadsInOrderAndRefusesEverySeek) {
  const std::string path = testing::TempDir() + "vantorell_pipe_source";
  std::remove(path.c_str());
  // mkfifo fails if the path exists, hence the remove before it.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Opening a pipe blocks until its other end is opened too, so the writer needs its own thread or
  // the open below would hang.
  std::thread writer([&path] {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(BYTES.data(), 1, BYTES.size(), file);
    std::fclose(file);
  });
  SourceState state;
  FILE_SOURCE.open(state, path.c_str(), 0);
  ASSERT_GE(state.file.file, 0);
  // Even a seek that would not move is refused with -1, and the refused seeks must not lose data,
  // as the reads below expect all ten bytes.
  EXPECT_EQ(FILE_SOURCE.seek(state, 0, FILE_CURRENT), -1);
  EXPECT_EQ(FILE_SOURCE.seek(state, 4, FILE_BEGIN), -1);
  // With two bytes more than the writer sends, the last request still has room, so a 0 that ends
  // the loop means the end of the data and not a request for nothing.
  std::array<uint8_t, BLOCK_SIZE + 2> got;
  got.fill(UNTOUCHED);
  int32_t at = 0;
  while (int32_t n = FILE_SOURCE.read(state, got.data() + at, BLOCK_SIZE + 2 - at)) at += n;
  writer.join();
  EXPECT_EQ(at, BLOCK_SIZE);
  EXPECT_TRUE(std::equal(BYTES.begin(), BYTES.end(), got.begin()));
  FILE_SOURCE.close(state);
  std::remove(path.c_str());
}

// Opening reports failure only through a negative descriptor, and read, seek and close must all
// cope with such a state.
TEST(FileSource, AMissingFileReadsAsEmpty) {
  SourceState state;
  FILE_SOURCE.open(state, "/nonexistent/vantorell.xm", 0);
  EXPECT_LT(state.file.file, 0);
  uint8_t byte = UNTOUCHED;
  EXPECT_EQ(FILE_SOURCE.read(state, &byte, 1), 0);
  EXPECT_EQ(byte, UNTOUCHED);
  FILE_SOURCE.seek(state, 4, FILE_BEGIN);
  FILE_SOURCE.close(state);  // must not close someone else's descriptor
  EXPECT_EQ(state.file.file, -1);
}

TEST(MemorySource, ACursorBeyond32BitsDoesNotWrap) {
  SourceState state;
  MEMORY_SOURCE.open(state, BYTES.data(), BYTES.size());
  MEMORY_SOURCE.seek(state, 5, FILE_BEGIN);
  std::array<uint8_t, BLOCK_SIZE> destination;
  constexpr int32_t HUGE_COUNT = 0x7FFFFFFF;
  EXPECT_EQ(MEMORY_SOURCE.read(state, destination.data(), HUGE_COUNT), 5);
  // 5 + 2147483647 = 2147483652, which is 5 more than a signed 32-bit cursor could hold.
  EXPECT_EQ(state.memory.cursor, 5 + int64_t{HUGE_COUNT});
  EXPECT_EQ(MEMORY_SOURCE.read(state, destination.data(), HUGE_COUNT), 0);  // stays put
  // Comes back to 5 only if the read before, which began past the end, left the cursor unmoved.
  EXPECT_EQ(MEMORY_SOURCE.seek(state, -HUGE_COUNT, FILE_CURRENT), 5);
}

}  // namespace
