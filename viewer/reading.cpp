#include "viewer/reading.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "viewer/layout.h"
#include "viewer/nfo_text.h"
#include "viewer/scrolling.h"
#include "viewer/text_encoding.h"

namespace {

int32_t line_height(const Viewer& viewer) {
  return font_line_height(*viewer.process.text_font);
}

// Where the text's top edge stands with its end on the area's bottom; for a text shorter than
// the area, at the area's top, where its start stands.
int32_t end_top(const Viewer& viewer) {
  const Rect& area = viewer.window.text_area;
  const Rect& text = viewer.window.text_rect;
  return std::min(area.bottom - (text.bottom - text.top), area.top);
}

// Pauses the scroll and puts the text's top edge at `top`, kept between its end and its start:
// the reading range, which lies inside the automatic scroll's path.
void move_text(Viewer& viewer, Window* window, int32_t top) {
  scroll_pause(viewer, window);
  top = std::clamp(top, end_top(viewer), viewer.window.text_area.top);
  Rect& text = viewer.window.text_rect;
  text.bottom += top - text.top;
  text.top = top;
  // The text takes its colour at the scroll's first reversal, which a key pressed at once
  // comes before: until then the back buffer still holds the header's white.
  set_text_color(viewer.window.back_dc, TEXT_COLOR);
  invalidate_rect(window, nullptr, false);
}

void move_sideways(Viewer& viewer, Window* window, int32_t columns) {
  const Rect& area = viewer.window.text_area;
  Rect& text = viewer.window.text_rect;
  const int32_t width = viewer.window.text_width;
  // 80 columns fill the window, one pixel of the first and the last cut by the frame: only a
  // wider text moves.
  const int32_t leftmost = width <= WINDOW_WIDTH ? 0 : std::min(0, area.right - width);
  const int32_t left = std::clamp(text.left - columns * TEXT_FONT.width, leftmost, 0);
  if (left == text.left) return;
  text.left = left;
  invalidate_rect(window, nullptr, false);
}

void copy_text(Viewer& viewer, Window* window) {
  const ViewerState& process = viewer.process;
  const std::string text =
      text_as_utf8(process.nfo_bytes.data(), process.nfo_bytes.size(), process.encoding);
  if (!set_clipboard_text(window, text.c_str()))
    std::fprintf(stderr, "vantorell: the clipboard refused the text\n");
}

}  // namespace

bool reading_key(Viewer& viewer, Window* window, uintptr_t key) {
  const Rect& area = viewer.window.text_area;
  const int32_t top = viewer.window.text_rect.top;
  const int32_t line = line_height(viewer);
  const int32_t page = std::max(line, (area.bottom - area.top) / line * line - line);
  switch (key) {
    case VK_UP:
      move_text(viewer, window, top + line);
      return true;
    case VK_DOWN:
      move_text(viewer, window, top - line);
      return true;
    case VK_PRIOR:
      move_text(viewer, window, top + page);
      return true;
    case VK_NEXT:
      move_text(viewer, window, top - page);
      return true;
    case VK_HOME:
      move_text(viewer, window, area.top);
      return true;
    case VK_END:
      move_text(viewer, window, end_top(viewer));
      return true;
    case VK_LEFT:
      move_sideways(viewer, window, -1);
      return true;
    case VK_RIGHT:
      move_sideways(viewer, window, +1);
      return true;
    case VK_C:
      if (!key_held(VK_CONTROL)) return false;
      copy_text(viewer, window);
      return true;
    default:
      return false;
  }
}

void reading_wheel(Viewer& viewer, Window* window, uint32_t message, uintptr_t wparam) {
  const auto delta = static_cast<int16_t>(wparam >> 16);
  if (delta == 0) return;
  const bool sideways = message == WM_MOUSEHWHEEL || (wparam & MK_SHIFT) != 0;
  if (sideways) {
    // Wheel away from the user, or to the right, shows what lies to the right.
    const int32_t sign = message == WM_MOUSEHWHEEL ? 1 : -1;
    move_sideways(viewer, window, sign * delta * WHEEL_LINES / WHEEL_DELTA);
    return;
  }
  const int32_t pixels = delta * WHEEL_LINES * line_height(viewer) / WHEEL_DELTA;
  move_text(viewer, window, viewer.window.text_rect.top + pixels);
}

void open_dropped_file(Viewer& viewer, Window* window) {
  const char* name = drag_query_file(window);
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!read_nfo_file(name, bytes, reason)) {
    std::fprintf(stderr, "vantorell: %s: %s\n", name, reason.c_str());
    return;
  }
  viewer.process.nfo_bytes = std::move(bytes);
  show_decoded_text(viewer.process);
  Canvas* measure = get_dc(window);
  place_text(viewer, *measure);
  release_dc(window, measure);
  // As if given on the command line: from the start of its scroll, scrolling at the speed
  // chosen.
  viewer.scroll.scroll_step = 1;
  if (viewer.scroll.scrolling == 0) scroll_key(viewer, window, VK_P);
  invalidate_rect(window, nullptr, false);
}
