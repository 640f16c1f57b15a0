#include "player/sources.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/resources.h"

namespace {

constexpr int INVALID_FILE = -1;
constexpr int64_t MAX_BLOCK_BYTES = std::numeric_limits<int32_t>::max();

// The system's origins are passed through unchanged, so ours must mean the same.
static_assert(FILE_BEGIN == SEEK_SET && FILE_CURRENT == SEEK_CUR);

// A block can hold at most what a signed 32-bit size describes.
int32_t block_size(uint64_t bytes) {
  return static_cast<int32_t>(bytes < static_cast<uint64_t>(MAX_BLOCK_BYTES) ? bytes
                                                                             : MAX_BLOCK_BYTES);
}

void memory_open(SourceState& state, const void* source, uintptr_t size) {
  state.memory.base = static_cast<const uint8_t*>(source);
  state.memory.size = block_size(size);
  state.memory.cursor = 0;
}

int32_t memory_read(SourceState& state, void* destination, int32_t count) {
  MemorySource& memory = state.memory;
  const int64_t n = memory.cursor + count < memory.size ? count : memory.size - memory.cursor;
  if (n <= 0) return 0;
  std::memcpy(destination, memory.base + memory.cursor, static_cast<size_t>(n));
  // The cursor moves by what was asked for, not what was copied: a read over the end leaves it
  // past `size`, and every later read then copies nothing.
  memory.cursor += count;
  return static_cast<int32_t>(n);
}

int64_t memory_seek(SourceState& state, int32_t offset, uint32_t origin) {
  MemorySource& memory = state.memory;
  const int64_t target = origin == FILE_BEGIN ? offset : memory.cursor + offset;
  if (target >= 0 && target <= memory.size) memory.cursor = target;
  return memory.cursor;
}

void nothing_to_close(SourceState&) {}

void resource_open(SourceState& state, const void* source, uintptr_t module) {
  const ResourceItem* item =
      find_resource(reinterpret_cast<ModuleHandle>(module), source, RT_RCDATA);
  state.memory.cursor = 0;
  state.memory.size = item ? block_size(item->size) : 0;
  state.memory.base = item ? item->data : nullptr;
}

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

const SourceTable MEMORY_SOURCE = {memory_open, memory_read, memory_seek, nothing_to_close};
const SourceTable RESOURCE_SOURCE = {resource_open, memory_read, memory_seek, nothing_to_close};
const SourceTable FILE_SOURCE = {file_open, file_read, file_seek, file_close};

const SourceTable& choose_source_table(uint32_t flags) {
  if (flags & PLAY_FROM_MEMORY) return MEMORY_SOURCE;
  if (flags & PLAY_FROM_FILE) return FILE_SOURCE;
  return RESOURCE_SOURCE;
}
