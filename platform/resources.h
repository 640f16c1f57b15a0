// The program's embedded resources: read-only items found by type and identifier or name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/windows_names.h"  // the names here are macros in <windows.h>

// platform/resources.h
using ModuleHandle = const void*;
// Item types, with the system's values.
constexpr uintptr_t RT_ICON = 3;
constexpr uintptr_t RT_DIALOG = 5;
constexpr uintptr_t RT_RCDATA = 10;
constexpr uintptr_t RT_GROUP_ICON = 14;
constexpr uintptr_t RT_ANICURSOR = 21;
struct ResourceItem {
  uintptr_t type;
  uintptr_t id;
  const char* name;
  const uint8_t* data;
  uint32_t size;
};
// The program's items and the group icon its windows carry, as a program image holds them in
// its resource section. The program hands them over (resources_use) before it looks anything
// up; until then the program has no items.
struct ProgramResources {
  const ResourceItem* items;
  size_t count;
  uintptr_t icon_group_id;  // RT_GROUP_ICON item of the windows' icon; 0 for none
};
void resources_use(const ProgramResources& resources);  // kept by address: a static table
uintptr_t program_icon_group_id();                      // 0 when the program has no icon
ModuleHandle program_module();  // the program's own module handle (non-null)
// Finds an item of `type` by integer identifier (name_or_id <= 0xFFFF, as MAKEINTRESOURCE) or by
// NUL-terminated name, in `module` (0 or program_module(); any other handle finds nothing). Null
// when absent.
const ResourceItem* find_resource(ModuleHandle module, const void* name_or_id, uintptr_t type);
