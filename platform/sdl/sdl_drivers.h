// The SDL2 drivers: a window with its events, system cursors, the audio device and a message
// box drawn in a small window of its own.
#pragma once

#include <cstdint>

#include "platform/drivers.h"

// Frames SDL asks for per callback, and the buffering SDL asks the server for: small beside
// the ring, so the position moves in fine steps and what is reported is what is heard.
constexpr uint16_t SDL_CALLBACK_FRAMES = 512;

extern const WindowBackend WINDOW_SDL;
extern const CursorBackend CURSOR_SDL;
extern const WaveOutBackend WAVE_OUT_SDL;
extern const MessageBoxBackend MESSAGE_BOX_SDL;
extern const PlatformDrivers SDL_DRIVERS;
