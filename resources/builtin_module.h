// The module built into the programs: an XM file of our own composition, read-only.
#pragma once

#include <cstdint>

extern const uint8_t BUILTIN_MODULE[];
extern const uint32_t BUILTIN_MODULE_SIZE;  // bytes

// The same bytes as the program's raw-data resource item (find_resource, RT_RCDATA).
constexpr uintptr_t BUILTIN_MODULE_RESOURCE_ID = 700;
constexpr char BUILTIN_MODULE_RESOURCE_NAME[] = "VANTORELL_XM";
