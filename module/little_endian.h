// Little-endian numbers from file bytes, assembled byte by byte so the host's byte order and
// alignment never matter.
#pragma once

#include <cstdint>

inline uint16_t le16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

inline uint32_t le32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}
