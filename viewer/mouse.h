// The mouse over the viewer window: the animated cursor, and dragging the window with the left
// button in screen coordinates.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "viewer/viewer_state.h"

// One of WM_MOUSEMOVE..WM_MBUTTONDBLCLK; `lparam` holds its client position.
void mouse_message(Viewer& viewer, Window* window, uint32_t message, intptr_t lparam);
