/*
 * Hands out zero-filled calloc blocks chained through a header in front of each, and frees them
 * together by walking that chain. Allocations and bare reservations draw on one running total,
 * which never goes down.
 */
#include "platform/heap.h"

#include <cstdlib>
#include <new>

namespace {

// Every block carries a link to the block before it, so destroying the heap walks one list.
struct alignas(std::max_align_t) BlockHeader {
  BlockHeader* previous;
};

}  // namespace

struct Heap {
  BlockHeader* last = nullptr;
  size_t used = 0;
  size_t max_bytes = 0;
};

Heap* heap_create(size_t max_bytes) {
  Heap* heap = new (std::nothrow) Heap;
  if (heap) heap->max_bytes = max_bytes;
  return heap;
}

void* heap_alloc(Heap* heap, size_t bytes) {
  // Since `used` never exceeds `max_bytes`, the subtraction cannot wrap: with 90 of 100 used, 10
  // bytes pass and 11 are refused.
  if (!heap || bytes > heap->max_bytes - heap->used) return nullptr;
  void* raw = std::calloc(1, sizeof(BlockHeader) + bytes);
  if (!raw) return nullptr;
  auto* block = static_cast<BlockHeader*>(raw);
  block->previous = heap->last;
  heap->last = block;
  heap->used += bytes;
  return block + 1;
}

bool heap_reserve(Heap* heap, size_t bytes) {
  if (!heap || bytes > heap->max_bytes - heap->used) return false;
  heap->used += bytes;
  return true;
}

void heap_destroy(Heap* heap) {
  if (!heap) return;
  for (BlockHeader* block = heap->last; block;) {
    // The link lives inside the block, so it is read before the free.
    BlockHeader* previous = block->previous;
    std::free(block);
    block = previous;
  }
  delete heap;
}
