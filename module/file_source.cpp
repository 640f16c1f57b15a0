// The file source: the file read through a buffer of its own, so the loader's many small reads
// cost a system call per buffer, and nothing once the file's end is known. The position is
// kept here, not by the system: a read never moves it past the end, a seek may.

#include "module/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_descriptor.h"

namespace {

constexpr int INVALID_FILE = -1;

// Reads at `offset` as far as the system gives in one go (a pipe may give less than asked);
// 0 at the end, below 0 on an error.
int64_t read_at(FileSource& file, uint8_t* destination, size_t count, int64_t offset) {
  for (;;) {
    ++file.system_reads;
    if (file.seekable) return read_at_offset(file.file, destination, count, offset);
    const ssize_t n = ::read(file.file, destination, count);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// Fills the buffer from the position on; false at the end of the file or on an error, which
// then counts as the end: later reads there ask the system nothing.
bool fill_buffer(FileSource& file) {
  file.buffer_start = file.position;
  file.buffer_length = 0;
  const int64_t n = read_at(file, file.buffer, FILE_BUFFER_BYTES, file.position);
  if (n <= 0) {
    file.end = file.position;
    return false;
  }
  file.buffer_length = static_cast<int32_t>(n);
  return true;
}

void file_open(SourceState& state, const void* source, uintptr_t) {
  FileSource& file = state.file;
  file = FileSource{};
  const char* name = static_cast<const char*>(source);
  file.file = name ? open_read_only(name) : INVALID_FILE;
  if (file.file == INVALID_FILE) return;
  file.buffer = static_cast<uint8_t*>(std::malloc(FILE_BUFFER_BYTES));
  if (!file.buffer) {
    ::close(file.file);
    file.file = INVALID_FILE;
    errno = ENOMEM;
    return;
  }
  file.seekable = ::lseek(file.file, 0, SEEK_CUR) >= 0;
  // The loader reads front to back: let the system read ahead.
  if (file.seekable) advise_sequential(file.file);
}

int32_t file_read(SourceState& state, void* destination, int32_t count) {
  FileSource& file = state.file;
  if (file.file == INVALID_FILE || count <= 0) return 0;
  auto* bytes = static_cast<uint8_t*>(destination);
  int32_t got = 0;
  while (got < count && file.position < file.end) {
    const int64_t in_buffer = file.position - file.buffer_start;
    if (in_buffer >= 0 && in_buffer < file.buffer_length) {
      const int32_t n =
          static_cast<int32_t>(std::min<int64_t>(count - got, file.buffer_length - in_buffer));
      std::memcpy(bytes + got, file.buffer + in_buffer, static_cast<size_t>(n));
      got += n;
      file.position += n;
    } else if (count - got >= FILE_BUFFER_BYTES) {
      // Sample data: straight into place, no copy through the buffer.
      const ssize_t n = read_at(file, bytes + got, static_cast<size_t>(count - got), file.position);
      if (n <= 0) {
        file.end = file.position;
        break;
      }
      got += static_cast<int32_t>(n);
      file.position += n;
    } else if (!fill_buffer(file)) {
      break;
    }
  }
  return got;
}

int64_t file_seek(SourceState& state, int32_t offset, uint32_t origin) {
  FileSource& file = state.file;
  if (file.file == INVALID_FILE || !file.seekable) return -1;
  int64_t from = file.position;
  if (origin == FILE_BEGIN) {
    from = 0;
  } else if (origin == FILE_END) {
    struct stat status {};
    if (::fstat(file.file, &status) != 0) return -1;
    from = status.st_size;
  } else if (origin != FILE_CURRENT) {
    return -1;
  }
  // Before the start the system refuses and the position stays, as a memory source's does.
  const int64_t target = from + offset;
  if (target >= 0) file.position = target;
  return file.position;
}

void file_close(SourceState& state) {
  FileSource& file = state.file;
  if (file.file != INVALID_FILE) ::close(file.file);
  std::free(file.buffer);
  file.buffer = nullptr;
}

}  // namespace

const SourceTable FILE_SOURCE = {file_open, file_read, file_seek, file_close};
