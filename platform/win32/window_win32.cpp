// The window layer over the system's own dialog manager: DialogBoxIndirectParamA on the
// template item's bytes runs the modal loop, and one dialog procedure of ours hands the
// system's messages, whose numbers and virtual-key codes are the ones our procedures expect,
// to the program's procedure. Painting goes through our canvas, shown with SetDIBitsToDevice;
// timers, capture, placement and the clipboard are the system's.
//
// Left out: nothing of window.h. The shared message loop (window.cpp) is not used: the system
// delivers timers, paints and double-clicks itself.

// Project headers before the system's: <windows.h> defines some of their names as macros,
// with the same values.
#include "platform/canvas_pixels.h"
#include "platform/cursor.h"
#include "platform/resources.h"
#include "platform/window.h"

// The item type as our resource table knows it; the system's RT_DIALOG is a pointer.
constexpr uintptr_t DIALOG_ITEM_TYPE = RT_DIALOG;

// <windows.h> (through win32_icon.h) before the headers that build on it.
// clang-format off
#include "platform/win32/win32_icon.h"
#include <shellapi.h>
// clang-format on

#include <cstring>
#include <string>
#include <vector>

struct Window {
  HWND hwnd = nullptr;
  DialogProc proc = nullptr;
  intptr_t param = 0;
  Canvas surface;     // the client area's picture; painted between begin_paint and end_paint
  Canvas measure_dc;  // what get_dc hands out
  PAINTSTRUCT paint{};
  std::string dropped_file;  // UTF-8, while a WM_DROPFILES is handled
  HICON icon = nullptr;
  HBRUSH background = nullptr;  // the procedure's WM_CTLCOLORDLG brush, as the system's
  COLORREF background_color = 0;
};

namespace {

std::string last_error;

// Our own timer for the cursor's animation, far from the program's timer ids.
constexpr UINT_PTR CURSOR_TIMER_ID = 0x7C00;

uint64_t now_ms() {
  return GetTickCount64();
}

Window* window_of(HWND hwnd) {
  return reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

void fit_surface(Window& window) {
  RECT client{};
  GetClientRect(window.hwnd, &client);
  if (window.surface.width != client.right || window.surface.height != client.bottom)
    window.surface = canvas_create(client.right, client.bottom);
}

// The animation's next frame is due then: wake for it with a one-shot timer.
void schedule_cursor(Window& window) {
  const uint64_t due = cursor_next_animate_ms();
  if (due == UINT64_MAX) {
    KillTimer(window.hwnd, CURSOR_TIMER_ID);
    return;
  }
  const uint64_t now = now_ms();
  const UINT wait = due <= now ? USER_TIMER_MINIMUM : static_cast<UINT>(due - now);
  SetTimer(window.hwnd, CURSOR_TIMER_ID, wait, nullptr);
}

void set_icon(Window& window) {
  uint32_t pixels[ICON_SIZE * ICON_SIZE];
  const uintptr_t group = program_icon_group_id();
  if (group == 0 || !load_icon_rgba(program_module(), reinterpret_cast<const void*>(group), pixels))
    return;
  window.icon = icon_from_pixels(pixels, false, 0, 0);
  if (!window.icon) return;
  SendMessageA(window.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(window.icon));
  SendMessageA(window.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(window.icon));
}

std::string utf8_of(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(length - 1));
  return utf8;
}

std::string dropped_path(HDROP drop) {
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  if (length == 0) return {};
  std::vector<wchar_t> path(length + 1);
  DragQueryFileW(drop, 0, path.data(), length + 1);
  return utf8_of(path.data());
}

INT_PTR brush_result(Window& window, intptr_t result) {
  if (result == FALSE_RESULT) return FALSE;
  const COLORREF color = reinterpret_cast<const Brush*>(result)->color;
  if (!window.background || window.background_color != color) {
    if (window.background) DeleteObject(window.background);
    window.background = CreateSolidBrush(color);
    window.background_color = color;
  }
  return reinterpret_cast<INT_PTR>(window.background);
}

INT_PTR forward(Window& window, UINT message, WPARAM wparam, LPARAM lparam) {
  const intptr_t result = window.proc(&window, message, wparam, lparam);
  schedule_cursor(window);
  return result != FALSE_RESULT ? TRUE : FALSE;
}

INT_PTR CALLBACK system_dialog_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    Window* window = reinterpret_cast<Window*>(lparam);
    window->hwnd = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    set_icon(*window);
    DragAcceptFiles(hwnd, TRUE);
    fit_surface(*window);
    return forward(*window, message, 0, window->param);
  }
  Window* window = window_of(hwnd);
  if (!window) return FALSE;
  switch (message) {
    case WM_GETDLGCODE:
      // Every key comes to the procedure, arrows and Tab too: there are no controls to move
      // between. Enter and Esc are turned into their commands below, as the dialog manager does.
      SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, DLGC_WANTALLKEYS);
      return TRUE;
    case WM_KEYDOWN:
      if (wparam == VK_ESCAPE) return forward(*window, WM_COMMAND, IDCANCEL, 0);
      if (wparam == VK_RETURN) return forward(*window, WM_COMMAND, IDOK, 0);
      break;
    case WM_SIZE:
      fit_surface(*window);
      break;
    case WM_CTLCOLORDLG:
      return brush_result(*window, window->proc(window, message, wparam, lparam));
    case WM_SETCURSOR:
      // Over the client area our cursor stays; the system would put the class arrow back.
      if (LOWORD(lparam) == HTCLIENT && get_cursor() != nullptr) {
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_TIMER:
      if (wparam == CURSOR_TIMER_ID) {
        cursor_animate(now_ms());
        schedule_cursor(*window);
        return TRUE;
      }
      break;
    case WM_DROPFILES: {
      HDROP drop = reinterpret_cast<HDROP>(wparam);
      window->dropped_file = dropped_path(drop);
      DragFinish(drop);
      const INT_PTR handled = forward(*window, message, 0, 0);
      window->dropped_file.clear();
      return handled;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      return FALSE;
    default:
      break;
  }
  return forward(*window, message, wparam, lparam);
}

}  // namespace

const char* window_error() {
  return last_error.c_str();
}

intptr_t dialog_box(ModuleHandle module, const void* template_id, DialogProc proc, intptr_t param) {
  last_error.clear();
  const ResourceItem* item = find_resource(module, template_id, DIALOG_ITEM_TYPE);
  if (!item || item->size == 0) {
    last_error = "no usable dialog template";
    return -1;
  }
  // The system reads the template from a DWORD-aligned copy.
  std::vector<DWORD> aligned((item->size + sizeof(DWORD) - 1) / sizeof(DWORD));
  std::memcpy(aligned.data(), item->data, item->size);
  Window window;
  window.proc = proc;
  window.param = param;
  const INT_PTR result = DialogBoxIndirectParamA(
      GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(aligned.data()), nullptr,
      system_dialog_proc, reinterpret_cast<LPARAM>(&window));
  if (result == -1)
    last_error = "the system made no window (error " + std::to_string(GetLastError()) + ")";
  if (window.icon) DestroyIcon(window.icon);
  if (window.background) DeleteObject(window.background);
  return result;
}

void end_dialog(Window* window, intptr_t result) {
  EndDialog(window->hwnd, result);
}

intptr_t send_message(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return SendMessageA(window->hwnd, message, wparam, lparam);
}

void set_window_text(Window* window, const char* ansi_title) {
  SetWindowTextA(window->hwnd, ansi_title);
}

int32_t get_system_metrics(int32_t index) {
  return GetSystemMetrics(index);
}

void move_window(Window* window, int32_t x, int32_t y, int32_t width, int32_t height,
                 bool repaint) {
  MoveWindow(window->hwnd, x, y, width, height, repaint ? TRUE : FALSE);
  fit_surface(*window);
}

void set_window_topmost(Window* window) {
  SetWindowPos(window->hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void get_client_rect(const Window* window, Rect* rect) {
  RECT system{};
  GetClientRect(window->hwnd, &system);
  *rect = Rect{system.left, system.top, system.right, system.bottom};
}

void get_window_rect(const Window* window, Rect* rect) {
  RECT system{};
  GetWindowRect(window->hwnd, &system);
  *rect = Rect{system.left, system.top, system.right, system.bottom};
}

void get_cursor_pos(Point* point) {
  POINT system{};
  GetCursorPos(&system);
  *point = Point{system.x, system.y};
}

bool key_held(uintptr_t virtual_key) {
  return GetKeyState(static_cast<int>(virtual_key)) < 0;
}

bool set_clipboard_text(Window* window, const char* utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (length <= 0) return false;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length) * sizeof(wchar_t));
  if (!memory) return false;
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, static_cast<wchar_t*>(GlobalLock(memory)), length);
  GlobalUnlock(memory);
  if (!OpenClipboard(window->hwnd)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  // The clipboard owns the memory once it takes it.
  const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!taken) GlobalFree(memory);
  return taken;
}

const char* drag_query_file(const Window* window) {
  return window->dropped_file.c_str();
}

Window* set_capture(Window* window) {
  HWND previous = SetCapture(window->hwnd);
  return previous == window->hwnd ? window : nullptr;
}

void release_capture() {
  ReleaseCapture();
}

uintptr_t set_timer(Window* window, uintptr_t id, uint32_t period_ms) {
  return SetTimer(window->hwnd, id, period_ms, nullptr);
}

bool kill_timer(Window* window, uintptr_t id) {
  return KillTimer(window->hwnd, id) != 0;
}

void invalidate_rect(Window* window, const Rect* rect, bool erase) {
  if (!rect) {
    InvalidateRect(window->hwnd, nullptr, erase ? TRUE : FALSE);
    return;
  }
  const RECT system{rect->left, rect->top, rect->right, rect->bottom};
  InvalidateRect(window->hwnd, &system, erase ? TRUE : FALSE);
}

Canvas* get_dc(Window* window) {
  window->measure_dc = canvas_create(0, 0);
  return &window->measure_dc;
}

void release_dc(Window* window, Canvas* dc) {
  if (dc == &window->measure_dc) window->measure_dc = Canvas{};
}

Canvas* begin_paint(Window* window) {
  BeginPaint(window->hwnd, &window->paint);
  fit_surface(*window);
  const RECT& part = window->paint.rcPaint;
  // As the system clips a paint to its update region: a copy to the whole window touches only
  // what changed.
  window->surface.clip = intersect(Rect{part.left, part.top, part.right, part.bottom},
                                   Rect{0, 0, window->surface.width, window->surface.height});
  return &window->surface;
}

void end_paint(Window* window) {
  Canvas& surface = window->surface;
  surface.clip = Rect{0, 0, surface.width, surface.height};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = surface.width;
  info.bmiHeader.biHeight = -surface.height;  // top-down, as the canvas's rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;  // 0x00RRGGBB in memory is the system's BGRX
  // The paint's clip region keeps the copy to the part that was waiting.
  SetDIBitsToDevice(window->paint.hdc, 0, 0, static_cast<DWORD>(surface.width),
                    static_cast<DWORD>(surface.height), 0, 0, 0, static_cast<UINT>(surface.height),
                    surface.pixels.data(), &info, DIB_RGB_COLORS);
  EndPaint(window->hwnd, &window->paint);
}
