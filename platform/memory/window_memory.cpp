// The test window backend: every operation works on memory only; the script stands in for the
// system's event queue and the test's clock for time.
#include "platform/memory/window_memory.h"

#include <deque>
#include <new>

#include "platform/memory/memory_drivers.h"
#include "platform/window_backend.h"

// The screen is a canvas apart from the window's surface, so drawing that was never presented does
// not show up in it.
struct NativeWindow {
  Canvas screen;  // what the last end_paint showed
  uint32_t presents = 0;
  Rect last_present{};
  bool captured = false;
  bool shown = false;
};

namespace {

constexpr int32_t DEFAULT_SCREEN_WIDTH = 1024;
constexpr int32_t DEFAULT_SCREEN_HEIGHT = 768;

enum class StepKind { EVENT, MOUSE, ADVANCE, STALL };

// The kind decides which fields count: EVENT uses only event, MOUSE uses event and mouse, ADVANCE
// and STALL use only ms.
struct Step {
  StepKind kind;
  WindowEvent event;
  Point mouse;
  uint64_t ms;
};

// One state serves all test windows: they share the clock, the script, the mouse and the
// clipboard. What belongs to a single window is in NativeWindow.
struct TestSystem {
  int32_t screen_width = DEFAULT_SCREEN_WIDTH;
  int32_t screen_height = DEFAULT_SCREEN_HEIGHT;
  Point cursor{};
  uint64_t now = 0;
  std::deque<Step> script;
  bool shift = false;
  bool control = false;
  std::string clipboard;
  void (*on_move)(const Window* window) = nullptr;
  uint32_t wakes = 0;           // waits that ended with time passed and no event
  bool screen_scrolls = false;  // whether the screen moves its own pixels
};

TestSystem test_system;

bool test_create(Window& window, ModuleHandle, std::string& error) {
  window.native = new (std::nothrow) NativeWindow;
  if (!window.native) error = "out of memory";
  return window.native != nullptr;
}

void test_destroy(Window& window) {
  delete window.native;
  window.native = nullptr;
}

void test_show(Window& window) {
  window.native->shown = true;
}

void test_nothing(Window&) {}

// The hook runs inside the change itself, not through the script, so it sees the state exactly as
// it is at that moment.
void test_rect_changed(Window& window) {
  if (test_system.on_move) test_system.on_move(&window);
}

// Only `part` reaches the screen, so a test sees what a paint that shows too little would leave.
void test_present(Window& window, const Rect& part) {
  Canvas& screen = window.native->screen;
  // After a size change the old screen content is dropped, and only the part copied below is
  // filled from the surface.
  if (screen.width != window.surface.width || screen.height != window.surface.height) {
    screen = canvas_create(window.surface.width, window.surface.height);
  }
  bit_blt(screen, part.left, part.top, part.right - part.left, part.bottom - part.top,
          window.surface, part.left, part.top);
  ++window.native->presents;
  window.native->last_present = part;
}

// The screen moves what it shows, as an X server copies a window's area within the window.
bool test_scroll(Window& window, const Rect& to, int32_t dy) {
  // Returns false without touching the screen when scrolling is off or the sizes differ. Neither
  // outcome counts as a present.
  Canvas& screen = window.native->screen;
  if (!test_system.screen_scrolls || screen.width != window.surface.width ||
      screen.height != window.surface.height)
    return false;
  // The rectangle names the destination, and the source lies dy rows above it: with to.top at 10
  // and dy at 4, rows are copied from row 6 on. A negative dy takes them from below.
  bit_blt(screen, to.left, to.top, to.right - to.left, to.bottom - to.top, screen, to.left,
          to.top - dy);
  return true;
}

void test_screen_size(int32_t* width, int32_t* height) {
  *width = test_system.screen_width;
  *height = test_system.screen_height;
}

void test_cursor_pos(Point* point) {
  *point = test_system.cursor;
}

void test_capture(Window& window, bool on) {
  window.native->captured = on;
}

bool test_key_held(uintptr_t virtual_key) {
  return (virtual_key == VK_SHIFT && test_system.shift) ||
         (virtual_key == VK_CONTROL && test_system.control);
}

bool test_set_clipboard(Window&, const char* utf8) {
  test_system.clipboard = utf8;
  return true;
}

uint64_t test_now_ms() {
  return test_system.now;
}

// Plays the front step of the script. Returns true with the event filled in, or false when only
// time passed or the script has run out; the event is then left untouched.
bool test_wait_event(Window& window, uint32_t timeout_ms, WindowEvent* event) {
  // An empty script ends the dialog, since no further event could arrive to end it.
  if (test_system.script.empty()) {
    end_dialog(&window, WINDOW_TEST_SCRIPT_END);
    return false;
  }
  Step& step = test_system.script.front();
  switch (step.kind) {
    case StepKind::ADVANCE: {
      // A long step is spent over several waits, so the caller regains control at each timeout. An
      // ADVANCE of 250 ms with a timeout of 100 passes 100, 100 and 50 ms: three wakes, and the
      // step leaves the script on the third.
      const uint64_t passed = step.ms < timeout_ms ? step.ms : timeout_ms;  // WAIT_FOREVER too
      test_system.now += passed;
      step.ms -= passed;
      if (step.ms == 0) test_system.script.pop_front();
      ++test_system.wakes;
      return false;
    }
    case StepKind::STALL:
      // The timeout is ignored here: the whole jump happens in one wait, so timers may find
      // themselves long overdue. It does not count as a wake.
      test_system.now += step.ms;
      test_system.script.pop_front();
      return false;
    case StepKind::MOUSE:
      // The mouse moves when the step is played, not when it is posted. With the window's left
      // edge at 100, a screen x of 130 becomes client x 30.
      test_system.cursor = step.mouse;
      // The client position where the window stands now, as the system gives it.
      step.event.lparam =
          point_lparam(step.mouse.x - window.rect.left, step.mouse.y - window.rect.top);
      break;
    case StepKind::EVENT:
      break;
  }
  *event = step.event;
  // The step is a reference into the queue, so it is removed only after its event has been copied
  // out.
  test_system.script.pop_front();
  return true;
}

}  // namespace

// Title and topmost changes need no work here because the readings below take them straight from
// the Window.
const WindowBackend WINDOW_MEMORY = {
    .name = "test",
    .create = test_create,
    .destroy = test_destroy,
    .show = test_show,
    .title_changed = test_nothing,
    .rect_changed = test_rect_changed,
    .topmost_changed = test_nothing,
    .present = test_present,
    .scroll = test_scroll,
    .screen_size = test_screen_size,
    .cursor_pos = test_cursor_pos,
    .capture = test_capture,
    .now_ms = test_now_ms,
    .key_held = test_key_held,
    .set_clipboard = test_set_clipboard,
    .wait_event = test_wait_event,
};

// Only the shared state is reset, including the move hook and the held keys; windows that are
// still open keep their own records.
void window_memory_clear() {
  test_system = TestSystem{};
}

void window_memory_set_screen(int32_t width, int32_t height) {
  test_system.screen_width = width;
  test_system.screen_height = height;
}

void window_memory_set_screen_scrolls(bool on) {
  test_system.screen_scrolls = on;
}

// Takes effect at once, whereas window_memory_post_mouse moves the mouse only when its step is
// played.
void window_memory_set_cursor(Point screen) {
  test_system.cursor = screen;
}

void window_memory_post(uint32_t message, uintptr_t wparam) {
  test_system.script.push_back(Step{StepKind::EVENT, WindowEvent{message, wparam, 0, {}}, {}, 0});
}

// This is not a script step: events already posted but not yet played will see the new key state.
void window_memory_set_keys_held(bool shift, bool control) {
  test_system.shift = shift;
  test_system.control = control;
}

// The pointer refers to the stored string, so it holds only until the clipboard is set again or
// the state is cleared.
const char* window_memory_clipboard() {
  return test_system.clipboard.c_str();
}

void window_memory_post_drop(const char* path) {
  WindowEvent event{WM_DROPFILES, 0, 0, path};
  test_system.script.push_back(Step{StepKind::EVENT, event, {}, 0});
}

void window_memory_post_mouse(uint32_t message, Point screen) {
  // lparam gets the client position when the loop takes the message.
  test_system.script.push_back(Step{StepKind::MOUSE, WindowEvent{message, 0, 0, {}}, screen, 0});
}

void window_memory_advance(uint64_t ms) {
  // A step of zero would still cost one wait and count as a wake although no time had passed.
  if (ms > 0) test_system.script.push_back(Step{StepKind::ADVANCE, {}, {}, ms});
}

void window_memory_stall(uint64_t ms) {
  test_system.script.push_back(Step{StepKind::STALL, {}, {}, ms});
}

// Fills the fields directly, so the move hook does not run, the window is not marked as shown and
// the dialog procedure is not called. The caller owns the result.
Window* window_memory_open(DialogProc proc, int32_t width, int32_t height) {
  auto* window = new Window;
  window->backend = &WINDOW_MEMORY;
  window->proc = proc;
  std::string error;
  test_create(*window, nullptr, error);
  window->rect = Rect{0, 0, width, height};
  window->surface = canvas_create(width, height);
  return window;
}

void window_memory_close(Window* window) {
  // The capture is released first, while the window and its native part still exist.
  if (window->native->captured) release_capture();
  test_destroy(*window);
  delete window;
}

const Canvas& window_memory_screen(const Window* window) {
  return window->native->screen;
}

uint32_t window_memory_presents(const Window* window) {
  return window->native->presents;
}

Rect window_memory_last_present(const Window* window) {
  return window->native->last_present;
}

const char* window_memory_title(const Window* window) {
  return window->title.c_str();
}

bool window_memory_topmost(const Window* window) {
  return window->topmost;
}

bool window_memory_shown(const Window* window) {
  return window->native->shown;
}

bool window_memory_captured(const Window* window) {
  return window->native->captured;
}

bool window_memory_paint_pending(const Window* window) {
  return window->paint_pending;
}

// The result pointer may be null. Otherwise it is written even if the dialog has not ended, so the
// return value tells whether it counts.
bool window_memory_ended(const Window* window, intptr_t* result) {
  if (result) *result = window->result;
  return window->ended;
}

const WindowTimer* window_memory_timer(const Window* window, uintptr_t id) {
  return timers_find(window->timers, id);
}

void window_memory_on_move(void (*hook)(const Window* window)) {
  test_system.on_move = hook;
}

uint32_t window_memory_wakes() {
  return test_system.wakes;
}

void window_memory_lose_capture() {
  release_capture();
}
