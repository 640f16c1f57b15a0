// What the loader reads a module through: four operations over one source's state.
// The three tables (memory, resource, file) live with the player; the loader only sees this.
#pragma once

#include <cstdint>

#include "platform/windows_names.h"  // the names here are macros in <windows.h>

constexpr uint32_t FILE_BEGIN = 0;    // seek from the start
constexpr uint32_t FILE_CURRENT = 1;  // seek from the current position
constexpr uint32_t FILE_END = 2;      // seek from the end; a memory source takes it as current

struct MemorySource {
  const uint8_t* base;
  int32_t size;
  int64_t cursor;  // may stand past `size` after a read that ran over the end; never wraps
};

// A file read through a buffer of its own: the loader's reads are mostly a byte or a few.
struct FileSource {
  int file = -1;              // -1 when the open failed
  bool seekable = false;      // false for a pipe or a terminal: every seek then fails
  uint8_t* buffer = nullptr;  // the file source's buffer while open
  int64_t buffer_start = 0;   // file offset of buffer[0]
  int32_t buffer_length = 0;  // bytes of the file the buffer holds
  int64_t position = 0;       // where the next read starts; a seek may set it past the end
  int64_t end = INT64_MAX;    // the file's length, once a read has met it
  uint32_t system_reads = 0;  // reads asked of the system since the open
};

// A reader of the caller's own, behind a table the caller supplies (the library's callbacks).
struct CustomSource {
  const void* reader = nullptr;  // the caller's record of its callbacks
  bool failed = false;           // a read or seek reported an error
};

// The state behind whichever table is in use; one instance per load.
struct SourceState {
  MemorySource memory{};
  FileSource file{};
  CustomSource custom{};
};

struct SourceTable {
  // `source` and `size_or_module` are the caller's two arguments (address and size, resource
  // name or id and module handle, or file name).
  void (*open)(SourceState& state, const void* source, uintptr_t size_or_module);
  // Copies up to `count` bytes; returns how many it copied. No caller needs the result.
  int32_t (*read)(SourceState& state, void* destination, int32_t count);
  // FILE_BEGIN or FILE_CURRENT; returns the new position, or a negative value when the
  // source cannot seek (a pipe), which fails the load.
  int64_t (*seek)(SourceState& state, int32_t offset, uint32_t origin);
  void (*close)(SourceState& state);
};

// An opened source as the loader uses it.
struct Source {
  const SourceTable& table;
  SourceState& state;
  int32_t read(void* destination, int32_t count) { return table.read(state, destination, count); }
  int64_t seek(int32_t offset, uint32_t origin) { return table.seek(state, offset, origin); }
};
