// The two halves of an effect parameter or a volume-column byte.
#pragma once

#include <cstdint>

inline uint8_t high_nibble(uint8_t v) {
  return v >> 4;
}
inline uint8_t low_nibble(uint8_t v) {
  return v & 0x0F;
}
