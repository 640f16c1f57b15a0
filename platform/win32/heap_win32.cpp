// The private heap over a growable Windows heap. Its ceiling is counted here: a heap made with
// a maximum size refuses every block of 1 MiB and more (they bypass the heap's own region), and
// the module's sample data needs such blocks.
#include "platform/heap.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <new>

struct Heap {
  HANDLE handle = nullptr;
  size_t used = 0;
  size_t max_bytes = 0;
};

Heap* heap_create(size_t max_bytes) {
  Heap* heap = new (std::nothrow) Heap;
  if (!heap) return nullptr;
  heap->handle = HeapCreate(0, 0, 0);
  if (!heap->handle) {
    delete heap;
    return nullptr;
  }
  heap->max_bytes = max_bytes;
  return heap;
}

void* heap_alloc(Heap* heap, size_t bytes) {
  if (!heap || bytes > heap->max_bytes - heap->used) return nullptr;
  // HeapAlloc's blocks are aligned to 16 bytes on 64-bit Windows, as max_align_t asks.
  void* block = HeapAlloc(heap->handle, HEAP_ZERO_MEMORY, bytes == 0 ? 1 : bytes);
  if (block) heap->used += bytes;
  return block;
}

bool heap_reserve(Heap* heap, size_t bytes) {
  if (!heap || bytes > heap->max_bytes - heap->used) return false;
  heap->used += bytes;
  return true;
}

void heap_destroy(Heap* heap) {
  if (!heap) return;
  HeapDestroy(heap->handle);
  delete heap;
}
