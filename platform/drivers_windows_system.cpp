// The Windows viewer's drivers: the system's own, the window included, which runs on the
// system's dialog manager (win32/window_win32.cpp) and so is no table of the shared loop.
#include <iterator>

#include "platform/win32/win32_drivers.h"

namespace {

const PlatformDrivers SYSTEM_DRIVERS = {"win32", nullptr, &CURSOR_WIN32, &WAVE_OUT_WIN32,
                                        &MESSAGE_BOX_WIN32};

}  // namespace

const PlatformDrivers* const BUILD_DRIVERS[] = {&SYSTEM_DRIVERS};
const size_t BUILD_DRIVER_COUNT = std::size(BUILD_DRIVERS);
