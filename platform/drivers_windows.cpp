// The Windows build's drivers: the system's own, then the in-memory ones.
#include <iterator>

#include "platform/memory/memory_drivers.h"
#include "platform/win32/win32_drivers.h"

const PlatformDrivers* const BUILD_DRIVERS[] = {&WIN32_DRIVERS, &MEMORY_DRIVERS};
const size_t BUILD_DRIVER_COUNT = std::size(BUILD_DRIVERS);
