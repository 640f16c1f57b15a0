#include "module/memory_source.h"

#include <cstring>
#include <limits>

namespace {

constexpr uint64_t MAX_BLOCK_BYTES = std::numeric_limits<int32_t>::max();

void memory_open(SourceState& state, const void* source, uintptr_t size) {
  memory_open_block(state, static_cast<const uint8_t*>(source), size);
}

}  // namespace

void memory_open_block(SourceState& state, const uint8_t* base, uint64_t size) {
  state.memory.base = base;
  state.memory.size = static_cast<int32_t>(size < MAX_BLOCK_BYTES ? size : MAX_BLOCK_BYTES);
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

void memory_close(SourceState&) {}

const SourceTable MEMORY_SOURCE = {memory_open, memory_read, memory_seek, memory_close};
