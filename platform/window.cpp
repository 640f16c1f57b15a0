// What both window backends share: the window record's life, the message loop with its timers
// and coalesced paints, the default dialog handling and the calls a dialog procedure makes.
#include "platform/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ansi_text.h"
#include "platform/canvas_pixels.h"
#include "platform/drivers.h"
#include "platform/window_backend.h"

namespace {

const WindowBackend& current() {
  return *platform_drivers().window;
}

std::string last_error;
Window* capture_holder = nullptr;

// The template's font is its dialog unit: four units across an average character, eight down
// one line. We do not measure "MS Sans Serif 8"; these are its customary base units, and the
// size only matters until the procedure places the window itself.
constexpr int32_t DIALOG_BASE_X = 6;
constexpr int32_t DIALOG_BASE_Y = 13;
constexpr int32_t DIALOG_UNITS_X = 4;
constexpr int32_t DIALOG_UNITS_Y = 8;

Rect initial_rect(const DialogTemplate& dialog) {
  int32_t width = dialog.cx * DIALOG_BASE_X / DIALOG_UNITS_X;
  int32_t height = dialog.cy * DIALOG_BASE_Y / DIALOG_UNITS_Y;
  int32_t left = dialog.x * DIALOG_BASE_X / DIALOG_UNITS_X;
  int32_t top = dialog.y * DIALOG_BASE_Y / DIALOG_UNITS_Y;
  if ((dialog.style & DS_CENTER) != 0) {
    int32_t screen_width = 0, screen_height = 0;
    current().screen_size(&screen_width, &screen_height);
    left = (screen_width - width) / 2;
    top = (screen_height - height) / 2;
  }
  return Rect{left, top, left + std::max(width, 1), top + std::max(height, 1)};
}

int32_t rect_width(const Rect& rect) {
  return rect.right - rect.left;
}
int32_t rect_height(const Rect& rect) {
  return rect.bottom - rect.top;
}

bool rect_empty(const Rect& rect) {
  return rect.right <= rect.left || rect.bottom <= rect.top;
}

bool same_rect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The smallest rectangle that holds both; an empty one adds nothing.
Rect union_of(const Rect& a, const Rect& b) {
  if (rect_empty(a)) return b;
  if (rect_empty(b)) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

Rect client_area(const Window& window) {
  return Rect{0, 0, rect_width(window.rect), rect_height(window.rect)};
}

// Adds `part` (client coordinates) to what the next paint must show.
void add_update(Window& window, const Rect& part) {
  const Rect inside = intersect(part, client_area(window));
  if (rect_empty(inside)) return;
  window.update = union_of(window.update, inside);
  window.paint_pending = true;
  if (const SystemDialog* system = window.backend->system_dialog)
    system->invalidate(window, inside);
}

// What the system does with a message the procedure left unhandled.
void default_handling(Window* window, uint32_t message) {
  if (message == WM_PAINT) {
    window->paint_pending = false;
    window->update = Rect{};
  } else if (message == WM_CLOSE) {
    send_message(window, WM_COMMAND, IDCANCEL_COMMAND, 0);
  }
}

// A second press of the same button within the double-click time and a few pixels of the
// first, on the screen, is the double-click, as the system counts them: in window coordinates a
// quick second drag would be one (the window moved with the pointer).
constexpr uint64_t DOUBLE_CLICK_MS = 500;
constexpr int32_t DOUBLE_CLICK_REACH = 2;  // pixels each way: a 4 x 4 box around the first
constexpr uint32_t DOUBLE_CLICK_AFTER_DOWN = WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;

bool is_press(uint32_t message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

uint32_t press_or_double_click(Window& window, uint32_t press, intptr_t lparam) {
  const Point client = lparam_point(lparam);
  const Point at{window.rect.left + client.x, window.rect.top + client.y};
  const uint64_t now = window.backend->now_ms();
  const bool second = window.last_press == press && now - window.last_press_ms <= DOUBLE_CLICK_MS &&
                      std::abs(at.x - window.last_press_at.x) <= DOUBLE_CLICK_REACH &&
                      std::abs(at.y - window.last_press_at.y) <= DOUBLE_CLICK_REACH;
  window.last_press = second ? 0 : press;
  window.last_press_ms = now;
  window.last_press_at = at;
  return second ? press + DOUBLE_CLICK_AFTER_DOWN : press;
}

// The dialog manager's key handling: Enter and Esc become commands, not keys.
void deliver(Window* window, const WindowEvent& event) {
  if (event.message == WM_PAINT) {
    add_update(*window, client_area(*window));
    return;
  }
  if (event.message == WM_KEYDOWN && event.wparam == VK_ESCAPE) {
    send_message(window, WM_COMMAND, IDCANCEL_COMMAND, 0);
  } else if (event.message == WM_KEYDOWN && event.wparam == VK_RETURN) {
    send_message(window, WM_COMMAND, IDOK_COMMAND, 0);
  } else if (event.message == WM_DROPFILES) {
    window->dropped_file = event.file;
    send_message(window, event.message, event.wparam, event.lparam);
    window->dropped_file.clear();
  } else if (is_press(event.message)) {
    send_message(window, press_or_double_click(*window, event.message, event.lparam), event.wparam,
                 event.lparam);
  } else {
    send_message(window, event.message, event.wparam, event.lparam);
  }
}

// Nothing wakes the loop but an event or a timer that is due.
uint32_t wait_before_next_timer(const Window& window, uint64_t now) {
  uint64_t due = 0;
  if (!timers_next_due(window.timers, &due)) return WAIT_FOREVER;
  return due <= now ? 0 : static_cast<uint32_t>(std::min<uint64_t>(due - now, WAIT_FOREVER - 1));
}

void run_loop(Window* window) {
  while (!window->ended) {
    const uint64_t now = window->backend->now_ms();
    uintptr_t id = 0;
    while (!window->ended && (id = timers_take_due(window->timers, now)) != 0) {
      send_message(window, WM_TIMER, id, 0);
    }
    if (!window->ended && window->paint_pending) {
      window->paint_pending = false;
      send_message(window, WM_PAINT, 0, 0);
    }
    if (window->ended) break;
    WindowEvent event;
    // The clock again: the ticks and the paint above took time of their own.
    const uint32_t wait = wait_before_next_timer(*window, window->backend->now_ms());
    if (!window->backend->wait_event(*window, wait, &event)) {
      continue;
    }
    deliver(window, event);
    while (!window->ended && window->backend->wait_event(*window, 0, &event)) {
      deliver(window, event);
    }
  }
}

}  // namespace

const char* window_error() {
  return last_error.c_str();
}

intptr_t dialog_box(ModuleHandle module, const void* template_id, DialogProc proc, intptr_t param) {
  last_error.clear();
  const ResourceItem* item = find_resource(module, template_id, RT_DIALOG);
  Window* window = new Window;
  window->backend = &current();
  window->proc = proc;
  if (!item || !read_dialog_template(item->data, item->size, window->dialog)) {
    last_error = "no usable dialog template";
    delete window;
    return -1;
  }
  window->topmost = (window->dialog.style & DS_SYSMODAL) != 0;  // a system-modal box stays on top
  if (!current().create(*window, module, last_error)) {
    delete window;
    return -1;
  }
  if (const SystemDialog* system = current().system_dialog) {
    const bool ran = system->run(*window, *item, param, last_error);
    if (capture_holder == window) release_capture();
    const intptr_t result = ran ? window->result : -1;
    current().destroy(*window);
    delete window;
    return result;
  }
  window->rect = initial_rect(window->dialog);
  window->surface = canvas_create(rect_width(window->rect), rect_height(window->rect));
  current().rect_changed(*window);
  send_message(window, WM_INITDIALOG, 0, param);
  if (!window->ended && (window->dialog.style & WS_VISIBLE) != 0) {
    add_update(*window, client_area(*window));
    current().show(*window);
  }
  run_loop(window);
  if (capture_holder == window) release_capture();
  const intptr_t result = window->result;
  current().destroy(*window);
  delete window;
  return result;
}

void end_dialog(Window* window, intptr_t result) {
  window->ended = true;
  window->result = result;
  if (const SystemDialog* system = window->backend->system_dialog) system->end(*window);
}

intptr_t send_message(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  const intptr_t result = window->proc(window, message, wparam, lparam);
  if (result == FALSE_RESULT) default_handling(window, message);
  return result;
}

void set_window_text(Window* window, const char* ansi_title) {
  window->title = ansi_to_utf8(ansi_title);
  window->backend->title_changed(*window);
}

int32_t get_system_metrics(int32_t index) {
  int32_t width = 0, height = 0;
  current().screen_size(&width, &height);
  if (index == SM_CXSCREEN) return width;
  if (index == SM_CYSCREEN) return height;
  return 0;
}

void move_window(Window* window, int32_t x, int32_t y, int32_t width, int32_t height,
                 bool repaint) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const bool resized = width != rect_width(window->rect) || height != rect_height(window->rect);
  window->rect = Rect{x, y, x + width, y + height};
  if (resized) window->surface = canvas_create(width, height);
  window->backend->rect_changed(*window);
  if (repaint) add_update(*window, client_area(*window));
}

void set_window_topmost(Window* window) {
  window->topmost = true;
  window->backend->topmost_changed(*window);
}

void get_client_rect(const Window* window, Rect* rect) {
  *rect = Rect{0, 0, rect_width(window->rect), rect_height(window->rect)};
}

void get_window_rect(const Window* window, Rect* rect) {
  *rect = window->rect;
}

void get_cursor_pos(Point* point) {
  current().cursor_pos(point);
}

bool key_held(uintptr_t virtual_key) {
  return current().key_held(virtual_key);
}

bool set_clipboard_text(Window* window, const char* utf8) {
  return window->backend->set_clipboard(*window, utf8);
}

const char* drag_query_file(const Window* window) {
  return window->dropped_file.c_str();
}

Window* set_capture(Window* window) {
  Window* previous = capture_holder;
  if (previous && previous != window) previous->backend->capture(*previous, false);
  capture_holder = window;
  window->backend->capture(*window, true);
  return previous;
}

void release_capture() {
  Window* holder = capture_holder;
  capture_holder = nullptr;
  if (holder) holder->backend->capture(*holder, false);
}

uintptr_t set_timer(Window* window, uintptr_t id, uint32_t period_ms) {
  if (const SystemDialog* system = window->backend->system_dialog)
    return system->set_timer(*window, id, period_ms) ? id : 0;
  return timers_arm(window->timers, id, period_ms, window->backend->now_ms());
}

bool kill_timer(Window* window, uintptr_t id) {
  if (const SystemDialog* system = window->backend->system_dialog)
    return system->kill_timer(*window, id);
  return timers_kill(window->timers, id);
}

void invalidate_rect(Window* window, const Rect* rect, bool) {
  add_update(*window, rect ? *rect : client_area(*window));
}

Canvas* get_dc(Window* window) {
  window->measure_dc = canvas_create(0, 0);
  return &window->measure_dc;
}

void release_dc(Window* window, Canvas* dc) {
  if (dc == &window->measure_dc) window->measure_dc = Canvas{};
}

Canvas* begin_paint(Window* window) {
  window->paint_pending = false;
  // A paint that nothing asked for (a WM_PAINT sent by hand) paints the whole window.
  window->painting = rect_empty(window->update) ? client_area(*window) : window->update;
  window->update = Rect{};
  // As the system clips a paint to its update region: a copy to the whole window touches only
  // what changed.
  window->surface.clip = window->painting;
  return &window->surface;
}

bool scroll_paint(Window* window, const Rect& part, int32_t dy) {
  Canvas& surface = window->surface;
  // The screen can move only a paint that lies inside the moved part, with the surface clipped
  // to all of it: then the rows that moved span the paint's width, and what is left to draw and
  // show is one band at its top or bottom.
  const Rect painting = window->painting;
  if (dy != 0 && same_rect(intersect(painting, part), painting) &&
      same_rect(drawable_area(surface), painting)) {
    const Rect to =
        intersect(painting, Rect{part.left, part.top + dy, part.right, part.bottom + dy});
    if (!rect_empty(to) && window->backend->scroll(*window, to, dy)) {
      // The surface's pixels stay where they were: moving them too would cost as much as the
      // copy the screen saved, and no one reads them before a paint draws them anew.
      window->stale = union_of(window->stale, to);
      window->painting = dy > 0 ? Rect{painting.left, painting.top, painting.right, to.top}
                                : Rect{painting.left, to.bottom, painting.right, painting.bottom};
      return true;
    }
  }
  if (!rect_empty(intersect(window->stale, part))) return false;
  const Rect clip = surface.clip;
  surface.clip = intersect(clip, part);  // what leaves the part goes nowhere
  bit_blt(surface, part.left, part.top + dy, rect_width(part), rect_height(part), surface,
          part.left, part.top);
  surface.clip = clip;
  return true;
}

void end_paint(Window* window) {
  // A paint draws all of its part: what it covers is fresh.
  if (same_rect(intersect(window->stale, window->painting), window->stale)) window->stale = Rect{};
  window->surface.clip = Rect{0, 0, window->surface.width, window->surface.height};
  window->backend->present(*window, window->painting);
}
