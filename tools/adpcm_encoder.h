// 4-bit delta packing of a sound: a table of 16 signed steps and one table index per frame, so
// that the running 8-bit sum of the chosen steps follows the sound's high bytes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "module/xm_writer.h"

struct AdpcmEncoding {
  std::array<int8_t, XM_ADPCM_TABLE_ENTRIES> table;
  std::vector<uint8_t> nibbles;  // one per frame, each 0..15
};

// Greedy: each frame takes the step that lands nearest its value without wrapping the sum.
AdpcmEncoding encode_adpcm(const std::vector<int16_t>& frames);
