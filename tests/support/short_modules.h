// Modules whose bytes end short of what their headers claim, in the shapes cut and damaged files
// take: a header that claims far more than the file holds, a last sample shorter than its
// header says, a file cut inside a header or inside the pattern data. Each must load, or be
// refused, the same way wherever its bytes come from.
#pragma once

#include <cstdint>
#include <vector>

struct ShortModule {
  const char* what;
  std::vector<uint8_t> bytes;
  bool must_load;  // a shape real songs take, which a user expects to play; else either way
};

std::vector<ShortModule> short_modules();
