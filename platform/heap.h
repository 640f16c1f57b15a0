// Private heap: zero-filled blocks that are only ever released all at once.
#pragma once

#include <cstddef>

struct Heap;

// Creates an empty heap that hands out at most `max_bytes` in all. Null when out of memory.
Heap* heap_create(size_t max_bytes);

// A zero-filled block of `bytes` bytes, aligned for any type; null when the heap's ceiling
// would be passed or the system has no memory left. The heap owns the block.
void* heap_alloc(Heap* heap, size_t bytes);

// Counts `bytes` against the ceiling as if they had been handed out, without taking memory:
// what a header claims is refused or accepted alike whether or not its blocks are ever made.
// False, counting nothing, when the ceiling would be passed.
bool heap_reserve(Heap* heap, size_t bytes);

// Releases every block of the heap and the heap itself. Null is allowed.
void heap_destroy(Heap* heap);
