// Icons and cursors made from our 32 x 32 ARGB images, for the Windows drivers.
#pragma once

// Project headers before the system's: <windows.h> defines some of their names as macros.
#include "platform/cursor.h"  // ICON_SIZE

// clang-format off

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// clang-format on

#include <cstdint>

// CreateIconIndirect from ICON_SIZE x ICON_SIZE pixels (rows top to bottom, 0xAARRGGBB): an
// icon, or a cursor with its hot spot. Null when the system refuses. The caller destroys it
// (DestroyIcon, DestroyCursor).
HICON icon_from_pixels(const uint32_t* pixels, bool cursor, uint16_t hot_x, uint16_t hot_y);
