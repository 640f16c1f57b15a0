/*
 * Moves whole files through C stdio and gives tests folders that the constructor creates and the
 * destructor removes. read_text rests on read_file, so it too yields an empty result for a file
 * that cannot be opened.
 */
#include "tests/support/temp_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

bool write_file(const std::string& path, const void* bytes, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  // fclose comes first so that the file is closed even after a short write; its result counts
  // because buffered bytes may be written out only then.
  return std::fclose(file) == 0 && written;
}

std::vector<uint8_t> read_file(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  uint8_t chunk[1 << 16];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(file);
  return bytes;
}

std::string read_text(const std::string& path) {
  const std::vector<uint8_t> bytes = read_file(path);
  return {bytes.begin(), bytes.end()};
}

std::string read_back(std::FILE* file) {
  std::string text;
  std::rewind(file);
  // An int keeps the byte 0xFF apart from EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

#ifdef _WIN32
// No mkdtemp there: random names until create_directory makes one that was not there.
TempDir::TempDir() {
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path candidate = base / ("vantorell_test_" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) path_ = candidate.string();
  }
  if (path_.empty()) ADD_FAILURE() << "cannot make a folder in " << base.string();
}
#else
TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantorell_test_XXXXXX";
  // mkdtemp replaces the six X in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()))
    path_ = pattern;
  else
    ADD_FAILURE() << "cannot make a folder like " << pattern;
}
#endif

TempDir::~TempDir() {
  std::error_code ignored;
  // path_ is empty when no folder was made; the error_code overload reports a failed removal
  // without throwing.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
