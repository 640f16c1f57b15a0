// Whole-file reading over POSIX open and fstat; the reading itself is file_read.cpp's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_read.h"
#include "platform/file_read_fail.h"

FileRead read_whole_file(const char* name, size_t limit, std::vector<uint8_t>& bytes,
                         int* error_number) {
  bytes.clear();
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, so the type check below
  // gets to run; O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return file_read_fail(FileRead::CANNOT_OPEN, errno, bytes, error_number);
  struct stat info {};
  FileRead result = FileRead::OK;
  if (::fstat(fd, &info) != 0) {
    // errno is taken here, before the close below can overwrite it.
    result = file_read_fail(FileRead::READ_FAILED, errno, bytes, error_number);
  } else if (!S_ISREG(info.st_mode)) {
    result = file_read_fail(FileRead::NOT_REGULAR, 0, bytes, error_number);
  } else {
    result = read_open_file(fd, limit, bytes, error_number);
  }
  ::close(fd);
  return result;
}

FileRead read_open_file(int fd, size_t limit, std::vector<uint8_t>& bytes, int* error_number) {
  bytes.clear();
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const uint64_t size = static_cast<uint64_t>(std::max<off_t>(info.st_size, 0));
    // Reading starts at the current position: size 100 at position 30 leaves 70. A failed lseek
    // gives -1 and counts as 0; a position past the end leaves 0.
    const uint64_t at = static_cast<uint64_t>(std::max<off_t>(::lseek(fd, 0, SEEK_CUR), 0));
    const uint64_t left = size - std::min(at, size);
    if (left > limit) return file_read_fail(FileRead::TOO_LARGE, 0, bytes, error_number);
    // One byte more: the read that meets the end needs room too.
    bytes.reserve(static_cast<size_t>(left) + 1);
  }
  // The limit goes along because the size check above is skipped for pipes and the like, and a
  // file can grow after it.
  return read_to_end(fd, limit, bytes, error_number);
}
