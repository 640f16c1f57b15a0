/*
 * Picks the source table; with neither flag set, resources are read.
 */
#include "player/sources.h"

const SourceTable& choose_source_table(uint32_t flags) {
  if (flags & PLAY_FROM_MEMORY) return MEMORY_SOURCE;
  if (flags & PLAY_FROM_FILE) return FILE_SOURCE;
  return RESOURCE_SOURCE;
}
