// The cursor backend over the system's cursors: one colour cursor per frame through
// CreateIconIndirect, the system arrow, SetCursor and ShowCursor. The window driver keeps the
// system from putting its class cursor back (WM_SETCURSOR) while one of ours is shown.
#include "platform/cursor.h"
#include "platform/win32/win32_drivers.h"
#include "platform/win32/win32_icon.h"

namespace {

HCURSOR system(SystemCursor* cursor) {
  return reinterpret_cast<HCURSOR>(cursor);
}

SystemCursor* ours(HCURSOR cursor) {
  return reinterpret_cast<SystemCursor*>(cursor);
}

// The system makes cursors at any time, also before a window exists.
bool win32_ready() {
  return true;
}

SystemCursor* win32_create(const uint32_t* pixels, uint16_t hot_x, uint16_t hot_y) {
  return ours(icon_from_pixels(pixels, true, hot_x, hot_y));
}

// A shared system cursor: never destroyed, so not ours to free; marked by the low bit.
constexpr uintptr_t SHARED_MARK = 1;

SystemCursor* win32_create_arrow() {
  HCURSOR arrow = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  return arrow ? reinterpret_cast<SystemCursor*>(reinterpret_cast<uintptr_t>(arrow) | SHARED_MARK)
               : nullptr;
}

HCURSOR handle(SystemCursor* cursor) {
  return reinterpret_cast<HCURSOR>(reinterpret_cast<uintptr_t>(cursor) & ~SHARED_MARK);
}

void win32_show(SystemCursor* cursor) {
  SetCursor(cursor ? handle(cursor) : LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
}

void win32_set_visible(bool visible) {
  // ShowCursor keeps a count; bring it to exactly 0 (shown) or -1 (hidden).
  if (visible) {
    while (ShowCursor(TRUE) < 0) {
    }
  } else {
    while (ShowCursor(FALSE) >= 0) {
    }
  }
}

void win32_free(SystemCursor* cursor) {
  if ((reinterpret_cast<uintptr_t>(cursor) & SHARED_MARK) == 0) DestroyCursor(system(cursor));
}

}  // namespace

const CursorBackend CURSOR_WIN32 = {
    "win32",    win32_ready,       win32_create, win32_create_arrow,
    win32_show, win32_set_visible, win32_free,
};
