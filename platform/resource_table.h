// The table of the program's own embedded items. The program supplies it (resources/) and the
// link joins it to find_resource, as a program image carries its resource section.
#pragma once

#include <cstddef>

#include "platform/resources.h"

extern const ResourceItem PROGRAM_RESOURCES[];
extern const size_t PROGRAM_RESOURCE_COUNT;
