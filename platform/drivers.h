// The drivers a run uses: one bundle of window, cursor, wave-out and message box drivers, so
// a run never mixes a real window with an in-memory audio device by accident. Each build links
// its own bundles (drivers_linux.cpp or drivers_windows.cpp, chosen in platform/CMakeLists.txt);
// the first is the default and VANTORELL_DRIVERS=<name> chooses another at run time (the
// memory drivers run the programs without a display or a sound card).
#pragma once

#include <cstddef>
#include <cstdint>

struct WindowBackend;   // platform/window_backend.h
struct CursorBackend;   // platform/cursor.h
struct WaveOutBackend;  // platform/wave_out.h

// The message box's one operation, as message_box (platform/message_box.h) describes it.
struct MessageBoxBackend {
  int32_t (*show)(const char* text, const char* caption, uint32_t type);
};

struct PlatformDrivers {
  const char* name;  // "sdl", "win32", "memory"
  const WindowBackend* window;
  const CursorBackend* cursor;
  const WaveOutBackend* wave_out;
  const MessageBoxBackend* message_box;
};

// The build's bundles, the default first.
extern const PlatformDrivers* const BUILD_DRIVERS[];
extern const size_t BUILD_DRIVER_COUNT;

// The bundle in use: the one last chosen, else the one VANTORELL_DRIVERS names, else the
// default. An unknown name is said once on stderr and the default is used.
const PlatformDrivers& platform_drivers();

// The build's bundle of that name; null when it has none.
const PlatformDrivers* find_platform_drivers(const char* name);

// Chooses the bundle for everything that follows; `drivers` must outlive its use. Call while
// no window, no device and no system cursor exist (tests between their cases).
void platform_use(const PlatformDrivers& drivers);
void platform_use_default();
