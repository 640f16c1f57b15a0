/*
 * Thin wrappers over POSIX open, pread and posix_fadvise. Each read names its own offset, so the
 * descriptor's file position is neither used nor moved.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_descriptor.h"

int open_read_only(const char* name) {
  return ::open(name, O_RDONLY | O_CLOEXEC);
}

int64_t read_at_offset(int fd, void* destination, size_t count, int64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, destination, count, offset);
    if (n >= 0 || errno != EINTR) return n;
  }
}

void advise_sequential(int fd) {
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}
