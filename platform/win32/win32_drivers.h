// The Win32 drivers: the cursor, the audio device (waveOut) and the message box over the
// system's own API, and the window (a stand-in for now: stand_in_drivers.cpp).
#pragma once

#include "platform/drivers.h"

extern const WindowBackend WINDOW_WIN32;
extern const CursorBackend CURSOR_WIN32;
extern const WaveOutBackend WAVE_OUT_WIN32;
extern const MessageBoxBackend MESSAGE_BOX_WIN32;
extern const PlatformDrivers WIN32_DRIVERS;
