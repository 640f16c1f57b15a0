/*
 * Runs the loader over the source the flags select, reducing its result to 1 or 0.
 */
#include "player/load_song.h"

#include "engine/load_module.h"
#include "player/sources.h"

uint32_t load_song(Module& song, Heap* heap, const void* source, uintptr_t size_or_module,
                   uint32_t flags, LoadError* error) {
  LoadError reason{};
  const LoadFailure failure =
      load_module(song, heap, choose_source_table(flags), source, size_or_module, reason);
  // Success overwrites the caller's old reason too.
  if (error) *error = reason;
  return failure == LoadFailure::NONE ? 1 : 0;
}
