/*
 * Ties the four Win32 driver tables into one bundle.
 */
#include "platform/win32/win32_drivers.h"

// The header's extern keeps this const visible elsewhere; entries follow member order.
const PlatformDrivers WIN32_DRIVERS = {"win32", &WINDOW_WIN32, &CURSOR_WIN32, &WAVE_OUT_WIN32,
                                       &MESSAGE_BOX_WIN32};
