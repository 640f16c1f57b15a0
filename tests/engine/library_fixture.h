// What the library's tests share: modules built with the XM writer or read from the corpus,
// loaded through the public interface, and whole renders in chunks of a chosen size.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "module/xm_writer.h"
#include "tests/support/temp_file.h"
#include "vantorell/vantorell.hpp"

inline vantorell::Module module_from(const XmModule& xm) {
  const std::vector<uint8_t> bytes = write_xm(xm);
  return vantorell::Module::from_memory(bytes.data(), bytes.size());
}

// Renders until the song ends (or `limit` frames), asking `chunk` frames at a time.
template <typename Sample = int16_t>
std::vector<Sample> render_all(vantorell::Player& player, uint32_t chunk,
                               uint64_t limit = UINT64_MAX) {
  std::vector<Sample> out;
  std::vector<Sample> buffer(2 * size_t{chunk});
  for (uint64_t total = 0; total < limit;) {
    const uint32_t asked = static_cast<uint32_t>(std::min<uint64_t>(chunk, limit - total));
    const uint32_t n = player.render(buffer.data(), asked);
    out.insert(out.end(), buffer.begin(), buffer.begin() + 2 * size_t{n});
    total += n;
    if (n < asked) break;
  }
  return out;
}

// The corpus modules' paths, sorted; empty when VANTORELL_CORPUS names no folder.
inline std::vector<std::string> corpus_files() {
  std::vector<std::string> files;
  const char* folder = std::getenv("VANTORELL_CORPUS");
  if (!folder || !*folder || !std::filesystem::is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".xm") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}
