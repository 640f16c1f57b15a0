#include "viewer/mouse.h"

#include "platform/cursor.h"

namespace {

// Moves the window by the cursor's movement since the last step. Screen coordinates only: the
// window moving under the cursor does not disturb the next step. The step starts from where the
// drag last put the window, not from where the system says it is: a system that learns of a
// move late (Wine, from its X server) would otherwise hand back an older place now and then,
// and the window would end a step short or past the pointer.
void drag_step(ScrollState& scroll, Window* window) {
  Rect rect{};
  Point cursor{};
  get_window_rect(window, &rect);
  get_cursor_pos(&cursor);
  const int32_t left = scroll.drag_window.x + (cursor.x - scroll.drag_last.x);
  const int32_t top = scroll.drag_window.y + (cursor.y - scroll.drag_last.y);
  scroll.drag_last = cursor;
  scroll.drag_window = Point{left, top};
  move_window(window, left, top, rect.right - rect.left, rect.bottom - rect.top, true);
}

}  // namespace

void mouse_message(Viewer& viewer, Window* window, uint32_t message, intptr_t lparam) {
  ScrollState& scroll = viewer.scroll;
  set_cursor(viewer.process.anim_cursor);
  switch (message) {
    case WM_LBUTTONDOWN: {
      scroll.dragging = 1;
      set_capture(window);
      // Where the press was, not where the pointer is by the time the press is read: moves made
      // in between would be lost to the drag. The window stands where the viewer put it.
      Rect rect{};
      get_window_rect(window, &rect);
      const Point press = lparam_point(lparam);
      scroll.drag_last = Point{rect.left + press.x, rect.top + press.y};
      scroll.drag_window = Point{rect.left, rect.top};
      break;
    }
    case WM_MOUSEMOVE:
      if (scroll.dragging == 1) drag_step(scroll, window);
      break;
    case WM_LBUTTONUP:
      scroll.dragging = 0;
      release_capture();
      break;
    default:
      break;
  }
}
