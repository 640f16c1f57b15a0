// The viewer window's dialog procedure: which message goes to which part of the viewer.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "viewer/viewer_state.h"

// Handles WM_INITDIALOG, WM_PAINT, WM_CTLCOLORDLG, WM_CLOSE, WM_TIMER, WM_KEYDOWN and the mouse
// messages WM_MOUSEMOVE..WM_MBUTTONDBLCLK on `viewer`: TRUE for each of them (the black brush
// for WM_CTLCOLORDLG), FALSE for every other message.
intptr_t viewer_message(Viewer& viewer, Window* window, uint32_t message, uintptr_t wparam,
                        intptr_t lparam);

// viewer_message on the_viewer(): the procedure handed to dialog_box.
intptr_t viewer_dialog_proc(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
