// Controls of the test cursor backend (CURSOR_MEMORY): a window system without a display that
// keeps every cursor it makes and records which one is shown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cursor.h"

// A cursor the test backend made.
struct MemoryCursorImage {
  uint32_t serial;                         // order of making, from 1
  bool arrow;                              // the system arrow
  uint32_t pixels[ICON_SIZE * ICON_SIZE];  // a colour cursor's pixels, rows top to bottom
  uint16_t hot_x;
  uint16_t hot_y;
};

// Forgets every cursor; the system is not ready, makes cursors, has an arrow, and shows the
// default pointer, visible.
void cursor_memory_clear();
// Whether the system is up and can make cursors.
void cursor_memory_set_ready(bool ready);
// Makes colour cursors fail from the `count`-th (from 1) on; 0 lets them all succeed.
void cursor_memory_fail_create_from(uint32_t count);
// The cursor shown, or null for the system's default pointer.
const MemoryCursorImage* cursor_memory_shown();
bool cursor_memory_visible();
size_t cursor_memory_live();   // made and not yet freed
size_t cursor_memory_shows();  // how often a cursor was shown
