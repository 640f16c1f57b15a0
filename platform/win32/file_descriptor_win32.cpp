// The C library's descriptors on Windows: binary mode, or a read would turn CR LF into LF
// and stop at a Ctrl-Z byte; no pread, so a seek and a read (each file has one reader).
#include <fcntl.h>
#include <io.h>

#include <climits>
#include <cstdio>

#include "platform/file_descriptor.h"

int open_read_only(const char* name) {
  return ::_open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int64_t read_at_offset(int fd, void* destination, size_t count, int64_t offset) {
  if (::_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  const unsigned int asked = count > INT_MAX ? INT_MAX : static_cast<unsigned int>(count);
  return ::_read(fd, destination, asked);
}

// The system reads ahead on its own for files read in order.
void advise_sequential(int) {}
