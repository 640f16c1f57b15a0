// Reading by hand: the wheel and the arrow, page and Home/End keys move the text and pause the
// automatic scroll (P scrolls on from where the text stands); Left, Right and Shift+wheel move a
// text wider than the area sideways. Ctrl+C copies the whole text; a dropped file is shown from
// the start of its scroll.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "viewer/viewer_state.h"

constexpr int32_t WHEEL_LINES = 3;  // lines per wheel notch, and columns sideways
constexpr uintptr_t VK_C = 'C';

// WM_KEYDOWN: true when `key` is one of the reading keys (or Ctrl+C) and was handled.
bool reading_key(Viewer& viewer, Window* window, uintptr_t key);

// WM_MOUSEWHEEL (sideways with Shift) and WM_MOUSEHWHEEL.
void reading_wheel(Viewer& viewer, Window* window, uint32_t message, uintptr_t wparam);

// WM_DROPFILES: the dropped file becomes the shown text, placed as at start-up. A file that
// cannot be read leaves the current text and is named on stderr with the reason.
void open_dropped_file(Viewer& viewer, Window* window);
