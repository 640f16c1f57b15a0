// The window's pointer and icon images: the animated cursor the viewer shows over its window
// (LoadCursor / SetCursor) and the 32x32 image the window carries as its icon.
//
// A cursor is read from the program's resources once, at start-up, possibly before the window
// system is up; its system cursors are made on first use. Everything here runs on the thread
// that runs the window's event loop.
//
// The window system is reached through a driver, a table of operations (SDL2, Win32, or the
// memory driver that records what it is asked to show); platform_use() (drivers.h) picks the
// process's bundle.
#pragma once

#include <cstdint>

#include "platform/resources.h"

struct Cursor;  // an animated cursor: its frames, their timing and the system cursors made of them

// Loads the animated cursor item (RT_ANICURSOR) `name_or_id` from `module` (as find_resource).
// Never null: a missing or malformed item gives a cursor that shows the system arrow. Reads only
// inside the item's bytes. The caller owns the result (destroy_cursor).
Cursor* load_cursor(ModuleHandle module, const void* name_or_id);

// Makes `cursor` the one shown over the program's windows; its animation starts at the next
// cursor_animate. A cursor already shown keeps its place in the animation. Null hides the
// pointer.
void set_cursor(Cursor* cursor);

// The cursor last given to set_cursor (null: none or hidden).
Cursor* get_cursor();

// Moves the shown cursor to the frame due at `now_ms` (a monotonic clock in milliseconds, such
// as SDL_GetTicks64). The event loop calls it often; it changes the system cursor only when a
// frame's time has passed.
void cursor_animate(uint64_t now_ms);

// When cursor_animate next has something to do, on the same clock: an event loop can wait
// until then. 0 while a shown cursor waits for its first cursor_animate; UINT64_MAX when
// nothing animates (no cursor, the arrow, or a cursor the system cannot make yet).
uint64_t cursor_next_animate_ms();

// Frees the cursor and its system cursors; if it is shown, the pointer falls back to the
// system's default. Null is allowed.
void destroy_cursor(Cursor* cursor);

// Width and height of cursor frames and of the icon image, pixels.
constexpr uint32_t ICON_SIZE = 32;

struct SystemCursor;  // a backend's cursor

struct CursorBackend {
  const char* name;
  // True while the window system runs and can make cursors.
  bool (*ready)();
  // A colour cursor from ICON_SIZE x ICON_SIZE pixels (rows top to bottom, 0xAARRGGBB)
  // with its hot spot; null when the system refuses.
  SystemCursor* (*create)(const uint32_t* pixels, uint16_t hot_x, uint16_t hot_y);
  SystemCursor* (*create_arrow)();     // the system's arrow; null when it has none
  void (*show)(SystemCursor* cursor);  // null: the system's default pointer
  void (*set_visible)(bool visible);
  // Also called after the window system has closed, which may have freed it already.
  void (*free)(SystemCursor* cursor);
};

// Reads the group icon item (RT_GROUP_ICON) `group_id` from `module`, then the 32x32 image
// (RT_ICON) it names, into `pixels`: rows top to bottom, 0xAARRGGBB, transparent where the
// image's mask is set. False (pixels unspecified) when an item is missing or malformed; never
// reads outside the items.
bool load_icon_rgba(ModuleHandle module, const void* group_id,
                    uint32_t pixels[ICON_SIZE * ICON_SIZE]);
