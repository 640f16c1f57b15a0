// vantorell-play's drivers on Linux, in place of the platform's own list (drivers_linux.cpp):
// the same names, but the "sdl" bundle takes only SDL's audio, which is loaded when a device
// opens. The player opens no window, cursor or message box, and without this list the SDL
// window driver, X11, fontconfig and FreeType (some sixty libraries) were linked and loaded at
// every start, which cost a short render more CPU time than mixing it.
#include <iterator>

#include "platform/memory/memory_drivers.h"
#include "platform/sdl/sdl_drivers.h"

namespace {

const PlatformDrivers SDL_AUDIO_DRIVERS = {"sdl", &WINDOW_MEMORY, &CURSOR_MEMORY, &WAVE_OUT_SDL,
                                           &MESSAGE_BOX_MEMORY};

}  // namespace

const PlatformDrivers* const BUILD_DRIVERS[] = {&SDL_AUDIO_DRIVERS, &MEMORY_DRIVERS};
const size_t BUILD_DRIVER_COUNT = std::size(BUILD_DRIVERS);
