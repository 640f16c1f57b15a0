// The Win32 drivers: the window, cursor, audio device and message box over the system's own
// API.
#pragma once

#include "platform/drivers.h"

extern const WindowBackend WINDOW_WIN32;
extern const CursorBackend CURSOR_WIN32;
extern const WaveOutBackend WAVE_OUT_WIN32;
extern const MessageBoxBackend MESSAGE_BOX_WIN32;
extern const PlatformDrivers WIN32_DRIVERS;
