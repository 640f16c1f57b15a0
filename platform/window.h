// The window layer: one modal dialog window made from a template, its messages delivered to a
// dialog procedure with the system's message numbers and return values, and the calls that
// procedure makes on its window (placement, timer, paint, capture). Everything runs on the
// thread that called dialog_box.
//
// Drivers (SDL2, Win32, memory) are tables of the system-facing operations (window_backend.h);
// platform_use() (drivers.h) picks the process's bundle. The message loop, the timers and the
// default dialog handling are shared by all of them.
#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "platform/resources.h"
#include "platform/windows_names.h"  // the names here are macros in <windows.h>

struct Window;  // one dialog window; lives from dialog_box's start to its return

// Messages, with the system's numbers.
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_CTLCOLORDLG = 0x0136;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;   // wparam: delta << 16 | MK_ flags
constexpr uint32_t WM_MOUSEHWHEEL = 0x020E;  // the same, sideways; positive is to the right
constexpr uint32_t WM_DROPFILES = 0x0233;    // a file dropped on the window: drag_query_file

// Wheel messages: one notch is WHEEL_DELTA; the low word holds the keys held down.
constexpr int32_t WHEEL_DELTA = 120;
constexpr uintptr_t MK_SHIFT = 0x0004;
constexpr uintptr_t MK_CONTROL = 0x0008;

// WM_COMMAND identifiers the dialog handling sends for Enter and Esc.
constexpr uintptr_t IDOK_COMMAND = 1;
constexpr uintptr_t IDCANCEL_COMMAND = 2;

// Virtual-key codes (WM_KEYDOWN's wparam). Letters and digits are their upper-case ASCII codes.
constexpr uintptr_t VK_BACK = 0x08;
constexpr uintptr_t VK_TAB = 0x09;
constexpr uintptr_t VK_RETURN = 0x0D;
constexpr uintptr_t VK_ESCAPE = 0x1B;
constexpr uintptr_t VK_SHIFT = 0x10;
constexpr uintptr_t VK_CONTROL = 0x11;
constexpr uintptr_t VK_SPACE = 0x20;
constexpr uintptr_t VK_PRIOR = 0x21;  // Page Up
constexpr uintptr_t VK_NEXT = 0x22;   // Page Down
constexpr uintptr_t VK_END = 0x23;
constexpr uintptr_t VK_HOME = 0x24;
constexpr uintptr_t VK_LEFT = 0x25;
constexpr uintptr_t VK_UP = 0x26;
constexpr uintptr_t VK_RIGHT = 0x27;
constexpr uintptr_t VK_DOWN = 0x28;
constexpr uintptr_t VK_ADD = 0x6B;
constexpr uintptr_t VK_SUBTRACT = 0x6D;
constexpr uintptr_t VK_OEM_PLUS = 0xBB;
constexpr uintptr_t VK_OEM_MINUS = 0xBD;

// Dialog procedure results.
constexpr intptr_t FALSE_RESULT = 0;
constexpr intptr_t TRUE_RESULT = 1;

// GetSystemMetrics indices.
constexpr int32_t SM_CXSCREEN = 0;
constexpr int32_t SM_CYSCREEN = 1;

// A mouse message's lparam: the client x in the low word, y in the high word, each signed.
constexpr int32_t LOW_WORD_MASK = 0xFFFF;
constexpr int32_t HIGH_WORD_SHIFT = 16;
// GET_X_LPARAM and GET_Y_LPARAM together.
inline Point lparam_point(intptr_t lparam) {
  return Point{static_cast<int16_t>(lparam & LOW_WORD_MASK),
               static_cast<int16_t>(lparam >> HIGH_WORD_SHIFT & LOW_WORD_MASK)};
}

// A dialog procedure: TRUE for a message it handled, FALSE to leave it to the default dialog
// handling, or a message's own result (a brush for WM_CTLCOLORDLG).
using DialogProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wparam,
                                intptr_t lparam);

// DialogBoxParamA(module, template, no owner, proc, param): makes the window from the RT_DIALOG
// item, sends WM_INITDIALOG (lparam = param), shows it when its style says WS_VISIBLE and runs
// the message loop until end_dialog. Returns end_dialog's result, or -1 when the template is
// missing or malformed or no window can be made (window_error() says why).
intptr_t dialog_box(ModuleHandle module, const void* template_id, DialogProc proc, intptr_t param);

// Why the last dialog_box returned -1; empty otherwise.
const char* window_error();

// EndDialog: dialog_box returns `result` once the current message has been handled; no
// further message reaches the procedure.
void end_dialog(Window* window, intptr_t result);

// SendMessageA: calls the procedure at once and returns its result, with the default dialog
// handling for a FALSE result.
intptr_t send_message(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// SetWindowTextA with an ANSI (Windows-1254) title.
void set_window_text(Window* window, const char* ansi_title);

// GetSystemMetrics(SM_CXSCREEN or SM_CYSCREEN): the primary screen's size in pixels; 0 for any
// other index.
int32_t get_system_metrics(int32_t index);

// MoveWindow: screen position and size of the window (the whole window is its client area; it
// has no frame). Any position is allowed, also off the screen. `repaint` invalidates it.
void move_window(Window* window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);

// SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE).
void set_window_topmost(Window* window);

// GetClientRect: (0, 0, width, height). GetWindowRect: the window in screen coordinates.
void get_client_rect(const Window* window, Rect* rect);
void get_window_rect(const Window* window, Rect* rect);

// GetCursorPos: the mouse position in screen coordinates.
void get_cursor_pos(Point* point);

// GetKeyState(key) < 0: whether VK_SHIFT or VK_CONTROL is held down now.
bool key_held(uintptr_t virtual_key);

// The clipboard's text, as SetClipboardData(CF_UNICODETEXT) puts it there: `utf8` becomes what
// other programs paste. False when the system refuses.
bool set_clipboard_text(Window* window, const char* utf8);

// DragQueryFileA(drop, 0): the path (UTF-8) of the file dropped on the window, while its
// WM_DROPFILES is handled; empty otherwise.
const char* drag_query_file(const Window* window);

// SetCapture: mouse messages come to the window wherever the mouse is, until released or until
// another window takes the capture. Returns the window that held it before, or null.
Window* set_capture(Window* window);
// ReleaseCapture.
void release_capture();

// SetTimer(window, id, period, NULL): WM_TIMER (wparam = id) every `period` ms. Arming an id
// that runs already replaces it: the new period applies at once and the count restarts. Ticks
// keep to the period on a monotonic clock; after a stall the timer skips what it missed rather
// than deliver a burst. Returns the id, 0 when no timer slot is free.
uintptr_t set_timer(Window* window, uintptr_t id, uint32_t period_ms);
// KillTimer. False when no such timer runs.
bool kill_timer(Window* window, uintptr_t id);

// InvalidateRect(window, rect, erase): adds `rect` (client coordinates; null: the whole client
// area) to the part waiting for the paint and asks for one WM_PAINT, delivered when no other
// message is waiting; requests before it coalesce into that one paint over the rectangle that
// holds them all. An empty rectangle asks for nothing. `erase` is accepted and ignored: the
// window's background is never erased by this layer.
void invalidate_rect(Window* window, const Rect* rect, bool erase);

// GetDC: a surface for measuring text in the window's terms (nothing drawn on it shows);
// ReleaseDC returns it.
Canvas* get_dc(Window* window);
void release_dc(Window* window, Canvas* dc);

// BeginPaint: validates the window and returns the surface to paint on, the window's size,
// clipped to the part waiting for the paint (all of it for a paint nobody asked for). EndPaint
// shows that part of it, all in one step; the rest of the window stays as it was.
Canvas* begin_paint(Window* window);
void end_paint(Window* window);

// ScrollDC during a paint: moves the picture of `part` (client coordinates) `dy` rows down (up
// when negative), within the paint's clip; what leaves `part` is dropped. True when it moved:
// the caller then draws only the rows of the clip that nothing moved into. False when there was
// no picture to move, and the caller draws all of the clip. Where the system can move the
// window's own pixels on the screen it does that instead of moving the surface's, and end_paint
// then shows only the rows drawn: a scroll costs a copy on the screen's side, not the whole part
// copied and sent again.
bool scroll_paint(Window* window, const Rect& part, int32_t dy);

// BitBlt(destination, x, y, width, height, source, source_x, source_y, SRCCOPY): copies the
// pixels, clipped to both surfaces and to the destination's clip rectangle (the source's clip
// does not matter). The source may be the destination itself, overlapping: its pixels scroll.
void bit_blt(Canvas& destination, int32_t x, int32_t y, int32_t width, int32_t height,
             const Canvas& source, int32_t source_x, int32_t source_y);

struct WindowBackend;  // platform/window_backend.h
