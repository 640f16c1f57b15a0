// Whole-file reading over POSIX open, fstat and read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_read.h"

namespace {

constexpr size_t READ_STEP = 1 << 20;
constexpr size_t BYTES_PER_MIB = 1 << 20;

FileRead fail(FileRead result, int error, std::vector<uint8_t>& bytes, int* error_number) {
  bytes.clear();
  bytes.shrink_to_fit();
  if (error_number) *error_number = error;
  return result;
}

}  // namespace

FileRead read_to_end(int fd, size_t limit, std::vector<uint8_t>& bytes, int* error_number) {
  bytes.clear();
  // Room for the most that can be kept, taken at once: the bytes then never move while they
  // grow (a copy at each doubling would hold about twice the input), and the pages not yet
  // read into are never touched. A caller that knows the size has reserved it already.
  if (bytes.capacity() == 0) bytes.reserve(limit + 1);
  for (;;) {
    const size_t have = bytes.size();
    // One byte past the limit tells a file of exactly `limit` bytes from a larger one.
    size_t room = std::min(READ_STEP, limit + 1 - have);
    if (bytes.capacity() > have) room = std::min(room, bytes.capacity() - have);
    bytes.resize(have + room);
    const ssize_t n = ::read(fd, bytes.data() + have, room);
    if (n < 0 && errno == EINTR) {
      bytes.resize(have);
      continue;
    }
    if (n < 0) return fail(FileRead::READ_FAILED, errno, bytes, error_number);
    bytes.resize(have + static_cast<size_t>(n));
    if (bytes.size() > limit) return fail(FileRead::TOO_LARGE, 0, bytes, error_number);
    if (n == 0) break;
  }
  if (error_number) *error_number = 0;
  return FileRead::OK;
}

FileRead read_whole_file(const char* name, size_t limit, std::vector<uint8_t>& bytes,
                         int* error_number) {
  bytes.clear();
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(FileRead::CANNOT_OPEN, errno, bytes, error_number);
  struct stat info {};
  FileRead result = FileRead::OK;
  if (::fstat(fd, &info) != 0) {
    result = fail(FileRead::READ_FAILED, errno, bytes, error_number);
  } else if (!S_ISREG(info.st_mode)) {
    result = fail(FileRead::NOT_REGULAR, 0, bytes, error_number);
  } else if (static_cast<uint64_t>(info.st_size) > limit) {
    result = fail(FileRead::TOO_LARGE, 0, bytes, error_number);
  } else {
    // One byte more: the read that meets the end needs room too.
    bytes.reserve(static_cast<size_t>(info.st_size) + 1);
    result = read_to_end(fd, limit, bytes, error_number);
  }
  ::close(fd);
  return result;
}

const char* file_read_reason(FileRead result, int error_number, size_t limit) {
  static std::string larger;
  switch (result) {
    case FileRead::OK:
      return "";
    case FileRead::NOT_REGULAR:
      return "not a regular file";
    case FileRead::TOO_LARGE:
      larger = "larger than " + std::to_string(limit / BYTES_PER_MIB) + " MiB";
      return larger.c_str();
    case FileRead::CANNOT_OPEN:
    case FileRead::READ_FAILED:
      break;
  }
  return std::strerror(error_number);
}
