#include "viewer/scrolling.h"

#include <algorithm>

namespace {

void rearm_timer(Viewer& viewer, Window* window) {
  viewer.window.timer_id =
      set_timer(window, SCROLL_TIMER_ID, static_cast<uint32_t>(viewer.scroll.scroll_interval));
}

// + and -: one step shorter or longer within the shortest and longest period. While scrolling
// the new period applies at once; while paused it only becomes the one P will restore, and the
// paused timer stays as it is.
void change_speed(Viewer& viewer, Window* window, int32_t change) {
  ScrollState& scroll = viewer.scroll;
  if (scroll.scrolling == 0) {
    const int32_t period = scroll.resume_interval + change;
    if (period >= SHORTEST_INTERVAL && period <= LONGEST_INTERVAL) scroll.resume_interval = period;
    return;
  }
  const int32_t limit = change < 0 ? SHORTEST_INTERVAL : LONGEST_INTERVAL;
  if (scroll.scroll_interval == limit) return;
  scroll.scroll_interval += change;
  scroll.resume_interval = scroll.scroll_interval;
  rearm_timer(viewer, window);
}

void toggle_pause(Viewer& viewer, Window* window) {
  ScrollState& scroll = viewer.scroll;
  if (scroll.scrolling != 0) {
    scroll.scroll_interval = PAUSE_INTERVAL;
    rearm_timer(viewer, window);
    scroll.scrolling = 0;
  } else {
    scroll.scroll_interval = scroll.resume_interval;
    rearm_timer(viewer, window);
    scroll.scrolling = 1;
  }
}

}  // namespace

void scroll_pause(Viewer& viewer, Window* window) {
  if (viewer.scroll.scrolling != 0) toggle_pause(viewer, window);
}

void scroll_tick(Viewer& viewer, Window* window) {
  Rect& text = viewer.window.text_rect;
  const Rect& area = viewer.window.text_area;
  ScrollState& scroll = viewer.scroll;
  const Rect before = text;
  text.top += scroll.scroll_step;
  text.bottom += scroll.scroll_step;
  if (text.top >= area.bottom) {
    scroll.scroll_step = -1;
    set_text_color(viewer.window.back_dc, TEXT_COLOR);
  } else if (text.bottom <= area.top) {
    scroll.scroll_step = +1;
    set_text_color(viewer.window.back_dc, TEXT_COLOR);
  }
  // Only what the move changed: where the text was and where it is now, inside the area. While
  // the text lies wholly outside the area that is nothing, and no paint follows.
  const Rect changed{std::max(area.left, std::min(before.left, text.left)),
                     std::max(area.top, std::min(before.top, text.top)),
                     std::min(area.right, std::max(before.right, text.right)),
                     std::min(area.bottom, std::max(before.bottom, text.bottom))};
  if (changed.left < changed.right && changed.top < changed.bottom) {
    invalidate_rect(window, &changed, false);
  }
}

void scroll_key(Viewer& viewer, Window* window, uintptr_t key) {
  switch (key) {
    case VK_ADD:
    case VK_OEM_PLUS:
      change_speed(viewer, window, -INTERVAL_STEP);
      break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
      change_speed(viewer, window, +INTERVAL_STEP);
      break;
    case VK_P:
      toggle_pause(viewer, window);
      break;
    case VK_X:
      send_message(window, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}
