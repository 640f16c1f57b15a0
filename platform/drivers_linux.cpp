// The Linux build's drivers: SDL2 for the window, cursor, audio and message box, then the
// in-memory ones.
#include <iterator>

#include "platform/memory/memory_drivers.h"
#include "platform/sdl/sdl_drivers.h"

const PlatformDrivers* const BUILD_DRIVERS[] = {&SDL_DRIVERS, &MEMORY_DRIVERS};
const size_t BUILD_DRIVER_COUNT = std::size(BUILD_DRIVERS);
