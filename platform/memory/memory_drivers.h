// The in-memory drivers: windows, cursors and a wave-out device that exist only in memory, for
// tests and for runs without a display or a sound card. What each records, and how a test
// moves it, is in window_memory.h, cursor_memory.h and wave_out_memory.h.
#pragma once

#include "platform/drivers.h"

extern const WindowBackend WINDOW_MEMORY;
extern const CursorBackend CURSOR_MEMORY;
extern const WaveOutBackend WAVE_OUT_MEMORY;
extern const MessageBoxBackend MESSAGE_BOX_MEMORY;  // the box's line on stderr
extern const PlatformDrivers MEMORY_DRIVERS;
