#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "player/sources.h"

namespace {

constexpr int INVALID_FILE = -1;

// The system's origins are passed through unchanged, so ours must mean the same.
static_assert(FILE_BEGIN == SEEK_SET && FILE_CURRENT == SEEK_CUR);

void file_open(SourceState& state, const void* source, uintptr_t) {
  const char* name = static_cast<const char*>(source);
  state.file.file = name ? ::open(name, O_RDONLY | O_CLOEXEC) : INVALID_FILE;
  if (state.file.file == INVALID_FILE) return;
  // The loader reads front to back in small pieces: let the system read ahead.
  posix_fadvise(state.file.file, 0, 0, POSIX_FADV_SEQUENTIAL);
}

// One read() of the descriptor; false at the end of the file or on an error.
bool read_more(FileSource& file, uint8_t* destination, int32_t count, int32_t& got) {
  for (;;) {
    const ssize_t n = ::read(file.file, destination, static_cast<size_t>(count));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) file.at_end = true;
    if (n <= 0) return false;
    got = static_cast<int32_t>(n);
    return true;
  }
}

// Through the read-ahead buffer; a request as large as the buffer goes straight to the caller.
int32_t file_read(SourceState& state, void* destination, int32_t count) {
  FileSource& file = state.file;
  if (file.file == INVALID_FILE || count <= 0) return 0;
  auto* bytes = static_cast<uint8_t*>(destination);
  int32_t got = 0;
  while (got < count) {
    if (file.taken < file.filled) {
      const int32_t n = std::min(file.filled - file.taken, count - got);
      std::memcpy(bytes + got, file.buffer + file.taken, static_cast<size_t>(n));
      file.taken += n;
      got += n;
      continue;
    }
    if (file.at_end) break;
    file.buffer_start += file.filled;
    file.filled = file.taken = 0;
    int32_t n = 0;
    if (count - got >= FILE_READ_AHEAD_BYTES) {
      if (!read_more(file, bytes + got, count - got, n)) break;
      file.buffer_start += n;
      got += n;
    } else {
      if (!read_more(file, file.buffer, FILE_READ_AHEAD_BYTES, n)) break;
      file.filled = n;
    }
  }
  return got;
}

// A target inside the buffer only moves the reader; any other goes to the descriptor, whose
// position is ahead of the reader's by what is buffered.
int64_t file_seek(SourceState& state, int32_t offset, uint32_t origin) {
  FileSource& file = state.file;
  if (file.file == INVALID_FILE) return -1;
  int64_t target = offset;
  int whence = SEEK_SET;
  if (origin == FILE_CURRENT) {
    target = file.buffer_start + file.taken + offset;
  } else if (origin != FILE_BEGIN) {
    whence = static_cast<int>(origin);
  }
  if (whence == SEEK_SET && target >= file.buffer_start &&
      target <= file.buffer_start + file.filled) {
    file.taken = static_cast<int32_t>(target - file.buffer_start);
    return target;
  }
  const off_t position = ::lseek(file.file, static_cast<off_t>(target), whence);
  if (position < 0) return -1;
  file.buffer_start = position;
  file.filled = file.taken = 0;
  file.at_end = false;
  return position;
}

void file_close(SourceState& state) {
  if (state.file.file != INVALID_FILE) ::close(state.file.file);
}

}  // namespace

const SourceTable FILE_SOURCE = {file_open, file_read, file_seek, file_close};
