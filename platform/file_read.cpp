// Reading an open descriptor to its end, and the reasons for a message: the same on every
// system (the descriptor is the C library's, which every driver's file open gives).
#include "platform/file_read.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_read_fail.h"

namespace {

constexpr size_t READ_STEP = 1 << 20;
constexpr size_t BYTES_PER_MIB = 1 << 20;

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
    if (n < 0) return file_read_fail(FileRead::READ_FAILED, errno, bytes, error_number);
    bytes.resize(have + static_cast<size_t>(n));
    if (bytes.size() > limit) return file_read_fail(FileRead::TOO_LARGE, 0, bytes, error_number);
    if (n == 0) break;
  }
  if (error_number) *error_number = 0;
  return FileRead::OK;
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
