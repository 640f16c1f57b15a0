// Loading test modules from memory the way the player does, and checking what came out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/song.h"
#include "module/xm_loader.h"

struct Heap;

// One module loaded from `bytes` through the memory source; owns its heap.
struct LoadedModule {
  explicit LoadedModule(const std::vector<uint8_t>& bytes, size_t max_heap_bytes = MAX_HEAP_BYTES);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  Module song{};
  LoadError error{};
  uint32_t status = 0;
  Heap* heap = nullptr;
};

// The first broken promise of a loaded song's records (cell instruments in range, loops within
// their samples, guard frames in place, envelopes off below 2 points), or "" when all hold.
std::string check_records(const Module& song);
