// Whole-file reading over the C library's open in binary mode: a text-mode read would turn
// CR LF into LF and stop at the first Ctrl-Z.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/file_read.h"
#include "platform/file_read_fail.h"

FileRead read_whole_file(const char* name, size_t limit, std::vector<uint8_t>& bytes,
                         int* error_number) {
  bytes.clear();
  const int fd = ::_open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return file_read_fail(FileRead::CANNOT_OPEN, errno, bytes, error_number);
  struct _stat64 info {};
  FileRead result = FileRead::OK;
  if (::_fstat64(fd, &info) != 0) {
    result = file_read_fail(FileRead::READ_FAILED, errno, bytes, error_number);
  } else if ((info.st_mode & _S_IFMT) != _S_IFREG) {
    result = file_read_fail(FileRead::NOT_REGULAR, 0, bytes, error_number);
  } else {
    result = read_open_file(fd, limit, bytes, error_number);
  }
  ::_close(fd);
  return result;
}

FileRead read_open_file(int fd, size_t limit, std::vector<uint8_t>& bytes, int* error_number) {
  bytes.clear();
  struct _stat64 info {};
  if (::_fstat64(fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG) {
    const uint64_t size = static_cast<uint64_t>(std::max<int64_t>(info.st_size, 0));
    const uint64_t at = static_cast<uint64_t>(std::max<int64_t>(::_lseeki64(fd, 0, SEEK_CUR), 0));
    const uint64_t left = size - std::min(at, size);
    if (left > limit) return file_read_fail(FileRead::TOO_LARGE, 0, bytes, error_number);
    // One byte more: the read that meets the end needs room too.
    bytes.reserve(static_cast<size_t>(left) + 1);
  }
  return read_to_end(fd, limit, bytes, error_number);
}
