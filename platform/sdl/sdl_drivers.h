// The SDL2 drivers: a window with its events, system cursors, the audio device and a message
// box drawn in a small window of its own.
#pragma once

#include "platform/drivers.h"

extern const WindowBackend WINDOW_SDL;
extern const CursorBackend CURSOR_SDL;
extern const WaveOutBackend WAVE_OUT_SDL;
extern const MessageBoxBackend MESSAGE_BOX_SDL;
extern const PlatformDrivers SDL_DRIVERS;
