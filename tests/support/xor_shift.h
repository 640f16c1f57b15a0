// A small deterministic random source for tests, so a failure reproduces from its seed.
#pragma once

#include <cstdint>

struct XorShift {
  uint64_t state;
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
};
