/*
 * Routes each window message to the code that does its work and answers whether it was handled;
 * FALSE leaves it to the dialog's default handling. The handlers share their state through the one
 * Viewer passed down by reference.
 */
#include "viewer/dialog_proc.h"

#include "viewer/layout.h"
#include "viewer/mouse.h"
#include "viewer/reading.h"
#include "viewer/scrolling.h"

Viewer& the_viewer() {
  // Built on the first call, so main can store the command-line options in it before the window
  // exists.
  static Viewer viewer;
  return viewer;
}

intptr_t viewer_message(Viewer& viewer, Window* window, uint32_t message, uintptr_t wparam,
                        intptr_t lparam) {
  switch (message) {
    case WM_INITDIALOG:
      window_init(viewer, window);
      return TRUE_RESULT;
    case WM_PAINT:
      window_paint(viewer, window);
      return TRUE_RESULT;
    case WM_CTLCOLORDLG:
      // This message is answered with a brush, not TRUE; the brush lives in the viewer, so it
      // outlasts the call.
      return reinterpret_cast<intptr_t>(&viewer.process.black_brush);
    case WM_CLOSE:
      window_close(viewer, window);
      return TRUE_RESULT;
    case WM_TIMER:
      scroll_tick(viewer, window);
      return TRUE_RESULT;
    case WM_KEYDOWN:
      // Scrolling gets only the keys that reading_key turns down.
      if (!reading_key(viewer, window, wparam)) scroll_key(viewer, window, wparam);
      return TRUE_RESULT;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      reading_wheel(viewer, window, message, wparam);
      return TRUE_RESULT;
    case WM_DROPFILES:
      open_dropped_file(viewer, window);
      return TRUE_RESULT;
    case WM_COMMAND:
      // Esc reaches a dialog as its cancel command: it closes the window as X does.
      if (wparam != IDCANCEL_COMMAND) break;
      send_message(window, WM_CLOSE, 0, 0);
      return TRUE_RESULT;
    default:
      break;
  }
  // A command other than cancel also arrives here, falls outside the range and gets FALSE.
  if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
    mouse_message(viewer, window, message, lparam);
    return TRUE_RESULT;
  }
  return FALSE_RESULT;
}

intptr_t viewer_dialog_proc(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return viewer_message(the_viewer(), window, message, wparam, lparam);
}
