// Files the tests write and read back, each in a folder of its own under $TMPDIR (or /tmp):
// the folder's name is unique, so runs of the same test at the same time never meet, and the
// folder goes with everything in it at scope end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Makes `bytes` the whole file at `path`; false when it cannot be written.
bool write_file(const std::string& path, const void* bytes, size_t size);
inline bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  return write_file(path, bytes.data(), bytes.size());
}
// The bytes of the file at `path`, read to its end (a pipe's until its writer closes it); empty
// when it cannot be read.
std::vector<uint8_t> read_file(const std::string& path);
// The same bytes as text.
std::string read_text(const std::string& path);
// Everything written so far to `file` (a std::tmpfile() standing in for an output stream), read
// from its start.
std::string read_back(std::FILE* file);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` in the folder; nothing is created.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// One file name in a folder of its own; the file exists once something writes it.
class TempFile {
 public:
  explicit TempFile(const std::string& name = "file") : path_(dir_.file(name)) {}

  const std::string& path() const { return path_; }
  const char* c_str() const { return path_.c_str(); }
  bool write(const std::vector<uint8_t>& bytes) const { return write_file(path_, bytes); }
  std::vector<uint8_t> read() const { return read_file(path_); }

 private:
  TempDir dir_;
  std::string path_;
};
