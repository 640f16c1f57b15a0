#include "module/memory_source.h"
#include "platform/resources.h"
#include "player/sources.h"

namespace {

// A missing item leaves an empty block: every read copies nothing.
void resource_open(SourceState& state, const void* source, uintptr_t module) {
  const ResourceItem* item =
      find_resource(reinterpret_cast<ModuleHandle>(module), source, RT_RCDATA);
  memory_open_block(state, item ? item->data : nullptr, item ? item->size : 0);
}

}  // namespace

const SourceTable RESOURCE_SOURCE = {resource_open, memory_read, memory_seek, memory_close};
