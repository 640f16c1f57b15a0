// Controls of the test window backend (WINDOW_MEMORY): windows that exist only in memory, a
// screen of a chosen size, a mouse the test places, and a clock that moves only when the test
// says so. dialog_box's loop reads its events from a script the test writes beforehand.
#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "platform/window.h"
#include "platform/window_timers.h"

// Forgets everything: a 1024 x 768 screen that does not scroll, the mouse at (0, 0), the clock at
// 0, no script.
void window_memory_clear();
void window_memory_set_screen(int32_t width, int32_t height);
// Whether the screen moves a window's pixels itself when a paint scrolls them (off at first:
// every paint's part is then shown from the surface).
void window_memory_set_screen_scrolls(bool on);
void window_memory_set_cursor(Point screen);

// The script of dialog_box's loop, played in order. A key or a system message (WM_CLOSE):
void window_memory_post(uint32_t message, uintptr_t wparam);
// A file dropped on the window (WM_DROPFILES with drag_query_file giving `path`).
void window_memory_post_drop(const char* path);
// Shift and Ctrl as key_held reports them from now on.
void window_memory_set_keys_held(bool shift, bool control);
// What set_clipboard_text put on the clipboard last (UTF-8).
const char* window_memory_clipboard();
// A mouse message; the mouse moves to `screen` first. lparam carries the client position,
// relative to where the window stands when the loop takes the message.
void window_memory_post_mouse(uint32_t message, Point screen);
// Time passes while the loop waits, so timers fire on time along the way.
void window_memory_advance(uint64_t ms);
// The clock jumps ahead at once, as when the process was stopped for a while.
void window_memory_stall(uint64_t ms);
// What dialog_box returns when the script runs out before end_dialog.
constexpr intptr_t WINDOW_TEST_SCRIPT_END = -2;

// A window as dialog_box makes it before WM_INITDIALOG, at (0, 0) with the given size, for tests
// that call a dialog procedure themselves. window_memory_close frees it.
Window* window_memory_open(DialogProc proc, int32_t width, int32_t height);
void window_memory_close(Window* window);

// Readings.
const Canvas& window_memory_screen(const Window* window);  // the surface as last shown by end_paint
uint32_t window_memory_presents(const Window* window);     // end_paint calls
Rect window_memory_last_present(const Window* window);     // the part the last end_paint showed
const char* window_memory_title(const Window* window);     // UTF-8
bool window_memory_topmost(const Window* window);
bool window_memory_shown(const Window* window);  // made visible by dialog_box
bool window_memory_captured(const Window* window);
bool window_memory_paint_pending(const Window* window);
bool window_memory_ended(const Window* window, intptr_t* result);
const WindowTimer* window_memory_timer(const Window* window, uintptr_t id);  // null if none runs
// Calls `hook` (null: nothing) each time a window's place or size changes, when it changes,
// so a test can see what else had happened by then.
void window_memory_on_move(void (*hook)(const Window* window));
// How often the loop woke after waiting with nothing to do (no event, time passed).
uint32_t window_memory_wakes();
// Another window takes the capture, so the holder hears no more of it.
void window_memory_lose_capture();
