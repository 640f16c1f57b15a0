// A bounded little-endian cursor over read-only bytes. A read past the end gives 0 and marks
// the reader failed, so a parser reads a group of fields and checks once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/little_endian.h"

struct ByteReader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool failed = false;

  size_t left() const { return size - pos; }

  uint8_t u8() {
    if (left() < 1) return fail();
    return data[pos++];
  }
  uint16_t u16() {
    if (left() < 2) return fail();
    const uint16_t v = le16(data + pos);
    pos += 2;
    return v;
  }
  uint32_t u32() {
    if (left() < 4) return fail();
    const uint32_t v = le32(data + pos);
    pos += 4;
    return v;
  }
  // The next `count` bytes as a reader of their own, or an empty one (and failed) past the end.
  ByteReader take(size_t count) {
    if (left() < count) {
      fail();
      return ByteReader{data, 0};
    }
    ByteReader part{data + pos, count};
    pos += count;
    return part;
  }
  void skip(size_t count) {
    if (left() < count) {
      fail();
      return;
    }
    pos += count;
  }

 private:
  uint8_t fail() {
    failed = true;
    pos = size;
    return 0;
  }
};

// A four-character code as it reads from the file, first character in the low byte.
constexpr uint32_t fourcc(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24;
}
