#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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

int32_t file_read(SourceState& state, void* destination, int32_t count) {
  if (state.file.file == INVALID_FILE || count <= 0) return 0;
  auto* bytes = static_cast<uint8_t*>(destination);
  int32_t got = 0;
  // A plain file delivers all it has unless interrupted; keep asking until the end.
  while (got < count) {
    const ssize_t n = ::read(state.file.file, bytes + got, static_cast<size_t>(count - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<int32_t>(n);
  }
  return got;
}

int64_t file_seek(SourceState& state, int32_t offset, uint32_t origin) {
  if (state.file.file == INVALID_FILE) return -1;
  return ::lseek(state.file.file, offset, static_cast<int>(origin));
}

void file_close(SourceState& state) {
  if (state.file.file != INVALID_FILE) ::close(state.file.file);
}

}  // namespace

const SourceTable FILE_SOURCE = {file_open, file_read, file_seek, file_close};
