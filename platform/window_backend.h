// Inside the window layer: the window record the shared code keeps, and the table of
// system-facing operations a backend fills. Only window backends include this.
#pragma once

#include <cstdint>
#include <string>

#include "platform/canvas.h"
#include "platform/dialog_template.h"
#include "platform/window.h"
#include "platform/window_timers.h"

struct NativeWindow;  // a backend's own part of a window

struct Window {
  const WindowBackend* backend = nullptr;
  NativeWindow* native = nullptr;
  DialogProc proc = nullptr;
  DialogTemplate dialog{};
  Rect rect{};        // on the screen; the client area is all of it
  std::string title;  // UTF-8
  bool topmost = false;
  WindowTimers timers;
  bool paint_pending = false;
  Rect update{};    // the part of the client area waiting for the paint; empty when none
  Rect painting{};  // the part begin_paint took, which end_paint shows
  // Where the surface was left behind when the screen moved its pixels: the surface holds there
  // what nothing shows again until a paint draws it anew. Empty when none.
  Rect stale{};
  // The last press, for telling a double-click: its message (0 after a double-click, so that
  // a third press starts anew), when, and where on the screen.
  uint32_t last_press = 0;
  uint64_t last_press_ms = 0;
  Point last_press_at{};
  bool ended = false;
  intptr_t result = 0;
  Canvas surface;            // what the window shows; painted between begin_paint and end_paint
  Canvas measure_dc;         // what get_dc hands out
  std::string dropped_file;  // while a WM_DROPFILES is handled
};

// One input or system event, already in message form: WM_KEYDOWN (wparam = virtual key), a
// mouse message (lparam = client x | y << 16; presses as WM_?BUTTONDOWN, which the shared
// loop turns into double-clicks), WM_CLOSE (the system asks the window to close),
// or WM_PAINT (the system asks for a repaint, as when the window is exposed).
struct WindowEvent {
  uint32_t message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
  std::string file;  // WM_DROPFILES: the dropped file's path
};

// A point as mouse messages carry it in lparam: x in the low word, y in the high word.
inline intptr_t point_lparam(int32_t x, int32_t y) {
  return static_cast<intptr_t>((x & LOW_WORD_MASK) | (y & LOW_WORD_MASK) << HIGH_WORD_SHIFT);
}

constexpr uint32_t WAIT_FOREVER = UINT32_MAX;

// A backend that cannot move what the screen shows: the whole paint is shown instead.
inline bool no_screen_scroll(Window&, const Rect&, int32_t) {
  return false;
}

// A system whose own dialog manager runs the modal loop (Windows): the backend makes the window
// from the template and hands every message to send_message; the shared loop, its timers and
// its paint requests are then the system's.
struct SystemDialog {
  // Makes the window from the template item and runs it until end_dialog. Sets window.rect and
  // the surface before WM_INITDIALOG (lparam = param). False with a reason when no window can
  // be made.
  bool (*run)(Window& window, const ResourceItem& item, intptr_t param, std::string& error);
  void (*end)(Window& window);  // end_dialog was called: leave the system's loop
  bool (*set_timer)(Window& window, uintptr_t id, uint32_t period_ms);
  bool (*kill_timer)(Window& window, uintptr_t id);
  // `part` (client coordinates) waits for the paint: ask the system for its WM_PAINT.
  void (*invalidate)(Window& window, const Rect& part);
};

struct WindowBackend {
  const char* name;
  // Makes the native window, hidden; rect_changed then places it. False with a reason when
  // it cannot.
  bool (*create)(Window& window, ModuleHandle module, std::string& error);
  void (*destroy)(Window& window);
  void (*show)(Window& window);
  // The record's title, rect or topmost flag changed: make the native window follow.
  void (*title_changed)(Window& window);
  void (*rect_changed)(Window& window);
  void (*topmost_changed)(Window& window);
  // Shows `part` of window.surface (client coordinates, inside the surface); the rest of the
  // window shows what it showed before.
  void (*present)(Window& window, const Rect& part);
  // Moves what the screen shows of the window by `dy` rows into `to` (client coordinates,
  // inside the surface): the rows come from `to` moved by -dy, which the screen showed as the
  // surface holds them before its own move. False when the screen cannot move them now; the
  // caller then shows `to` from the surface as any paint.
  bool (*scroll)(Window& window, const Rect& to, int32_t dy) = no_screen_scroll;
  void (*screen_size)(int32_t* width, int32_t* height);
  void (*cursor_pos)(Point* point);
  void (*capture)(Window& window, bool on);
  // Milliseconds on a clock that never goes back.
  uint64_t (*now_ms)();
  // Whether VK_SHIFT or VK_CONTROL is held down.
  bool (*key_held)(uintptr_t virtual_key);
  bool (*set_clipboard)(Window& window, const char* utf8);
  // Waits up to `timeout_ms` (WAIT_FOREVER: with no limit) for one event; false when none
  // came.
  bool (*wait_event)(Window& window, uint32_t timeout_ms, WindowEvent* event);
  // Null: the shared loop runs the dialog.
  const SystemDialog* system_dialog = nullptr;
};
