// The window driver over the system's own dialog manager: DialogBoxIndirectParamA on the
// template item's bytes runs the modal loop, and one dialog procedure of ours hands the
// system's messages, whose numbers and virtual-key codes are the ones our procedures expect,
// to send_message. Timers are SetTimer's, paints the system's WM_PAINT, shown from our canvas
// with SetDIBitsToDevice; capture, placement, the cursor position and the clipboard are the
// system's. The shared message loop (window.cpp) is not used: the system delivers timers,
// paints and double-clicks itself, and its dialog manager turns Esc and Enter into commands.

// Project headers before the system's (platform/windows_names.h).
#include <cstring>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/cursor.h"
#include "platform/win32/win32_drivers.h"
#include "platform/window_backend.h"

// clang-format off
#include "platform/win32/win32_icon.h"
#include <shellapi.h>
// clang-format on

struct NativeWindow {
  HWND hwnd = nullptr;
  HDC paint_dc = nullptr;  // while a WM_PAINT is handled
  HICON icon = nullptr;
  HBRUSH background = nullptr;  // the procedure's WM_CTLCOLORDLG brush, as the system's
  COLORREF background_color = 0;
  ModuleHandle module = nullptr;
  intptr_t param = 0;
};

namespace {

// Our own timer for the cursor's animation, far from the program's timer ids.
constexpr UINT_PTR CURSOR_TIMER_ID = 0x7C00;

uint64_t win32_now_ms() {
  return GetTickCount64();
}

Window* window_of(HWND hwnd) {
  return reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

HWND hwnd_of(const Window& window) {
  return window.native ? window.native->hwnd : nullptr;
}

// The record follows the system's window: its place, and a surface of its size.
void follow_system_rect(Window& window) {
  RECT rect{};
  GetWindowRect(window.native->hwnd, &rect);
  window.rect = Rect{rect.left, rect.top, rect.right, rect.bottom};
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (window.surface.width != width || window.surface.height != height)
    window.surface = canvas_create(width, height);
}

// The animation's next frame is due then: wake for it with a one-shot timer.
void schedule_cursor(Window& window) {
  const uint64_t due = cursor_next_animate_ms();
  if (due == UINT64_MAX) {
    KillTimer(window.native->hwnd, CURSOR_TIMER_ID);
    return;
  }
  const uint64_t now = win32_now_ms();
  const UINT wait = due <= now ? USER_TIMER_MINIMUM : static_cast<UINT>(due - now);
  SetTimer(window.native->hwnd, CURSOR_TIMER_ID, wait, nullptr);
}

void set_icon(Window& window) {
  uint32_t pixels[ICON_SIZE * ICON_SIZE];
  const uintptr_t group = program_icon_group_id();
  if (group == 0 ||
      !load_icon_rgba(window.native->module, reinterpret_cast<const void*>(group), pixels))
    return;
  window.native->icon = icon_from_pixels(pixels, false, 0, 0);
  if (!window.native->icon) return;
  const LPARAM icon = reinterpret_cast<LPARAM>(window.native->icon);
  SendMessageA(window.native->hwnd, WM_SETICON, ICON_BIG, icon);
  SendMessageA(window.native->hwnd, WM_SETICON, ICON_SMALL, icon);
}

std::wstring wide(const char* utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
  return text;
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
  NativeWindow& native = *window.native;
  const COLORREF color = reinterpret_cast<const Brush*>(result)->color;
  if (!native.background || native.background_color != color) {
    if (native.background) DeleteObject(native.background);
    native.background = CreateSolidBrush(color);
    native.background_color = color;
  }
  return reinterpret_cast<INT_PTR>(native.background);
}

INT_PTR forward(Window& window, UINT message, WPARAM wparam, LPARAM lparam) {
  const intptr_t result = send_message(&window, message, wparam, lparam);
  if (!window.ended) schedule_cursor(window);
  return result != FALSE_RESULT ? TRUE : FALSE;
}

INT_PTR paint(Window& window) {
  PAINTSTRUCT paint{};
  window.native->paint_dc = BeginPaint(window.native->hwnd, &paint);
  const RECT& part = paint.rcPaint;
  // begin_paint clips to the part waiting: the system's update rectangle.
  window.update = Rect{part.left, part.top, part.right, part.bottom};
  const INT_PTR handled = forward(window, WM_PAINT, 0, 0);
  EndPaint(window.native->hwnd, &paint);
  window.native->paint_dc = nullptr;
  return handled;
}

INT_PTR CALLBACK system_dialog_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    Window* window = reinterpret_cast<Window*>(lparam);
    window->native->hwnd = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    set_icon(*window);
    DragAcceptFiles(hwnd, TRUE);
    follow_system_rect(*window);
    return forward(*window, message, 0, window->native->param);
  }
  Window* window = window_of(hwnd);
  if (!window) return FALSE;
  switch (message) {
    case WM_GETDLGCODE:
      // Every key comes to the procedure, arrows and Tab too: there are no controls to move
      // between. Enter and Esc are then turned into their commands here.
      SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, DLGC_WANTALLKEYS);
      return TRUE;
    case WM_KEYDOWN:
      if (wparam == VK_ESCAPE) return forward(*window, WM_COMMAND, IDCANCEL_COMMAND, 0);
      if (wparam == VK_RETURN) return forward(*window, WM_COMMAND, IDOK_COMMAND, 0);
      break;
    case WM_PAINT:
      return paint(*window);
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
        cursor_animate(win32_now_ms());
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
  if (window->ended) return FALSE;
  return forward(*window, message, wparam, lparam);
}

// The system dialog.

bool dialog_run(Window& window, const ResourceItem& item, intptr_t param, std::string& error) {
  // The system reads the template from a DWORD-aligned copy.
  std::vector<DWORD> aligned((item.size + sizeof(DWORD) - 1) / sizeof(DWORD));
  std::memcpy(aligned.data(), item.data, item.size);
  window.native->param = param;
  const INT_PTR result = DialogBoxIndirectParamA(
      GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(aligned.data()), nullptr,
      system_dialog_proc, reinterpret_cast<LPARAM>(&window));
  if (result == -1) {
    error = "the system made no window (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

void dialog_end(Window& window) {
  EndDialog(hwnd_of(window), window.result);
}

bool dialog_set_timer(Window& window, uintptr_t id, uint32_t period_ms) {
  return SetTimer(hwnd_of(window), id, period_ms, nullptr) != 0;
}

bool dialog_kill_timer(Window& window, uintptr_t id) {
  return KillTimer(hwnd_of(window), id) != 0;
}

void dialog_invalidate(Window& window, const Rect& part) {
  const RECT rect{part.left, part.top, part.right, part.bottom};
  if (hwnd_of(window)) InvalidateRect(hwnd_of(window), &rect, FALSE);
}

const SystemDialog SYSTEM_DIALOG = {
    dialog_run, dialog_end, dialog_set_timer, dialog_kill_timer, dialog_invalidate,
};

// The window backend's operations.

bool win32_create(Window& window, ModuleHandle module, std::string&) {
  window.native = new NativeWindow;
  window.native->module = module;
  return true;
}

void win32_destroy(Window& window) {
  if (window.native->icon) DestroyIcon(window.native->icon);
  if (window.native->background) DeleteObject(window.native->background);
  delete window.native;
  window.native = nullptr;
}

void win32_show(Window&) {}  // the template's WS_VISIBLE shows it

void win32_title_changed(Window& window) {
  if (hwnd_of(window)) SetWindowTextW(hwnd_of(window), wide(window.title.c_str()).c_str());
}

void win32_rect_changed(Window& window) {
  const Rect& r = window.rect;
  if (hwnd_of(window))
    SetWindowPos(hwnd_of(window), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void win32_topmost_changed(Window& window) {
  if (hwnd_of(window) && window.topmost)
    SetWindowPos(hwnd_of(window), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void win32_present(Window& window, const Rect& part) {
  const Canvas& surface = window.surface;
  HDC dc = window.native->paint_dc ? window.native->paint_dc : GetDC(hwnd_of(window));
  if (!dc) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = surface.width;
  info.bmiHeader.biHeight = -surface.height;  // top-down, as the canvas's rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;  // 0x00RRGGBB in memory is the system's BGRX
  IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(surface.width), static_cast<DWORD>(surface.height),
                    0, 0, 0, static_cast<UINT>(surface.height), surface.pixels.data(), &info,
                    DIB_RGB_COLORS);
  if (!window.native->paint_dc) ReleaseDC(hwnd_of(window), dc);
}

void win32_screen_size(int32_t* width, int32_t* height) {
  *width = GetSystemMetrics(SM_CXSCREEN);
  *height = GetSystemMetrics(SM_CYSCREEN);
}

void win32_cursor_pos(Point* point) {
  POINT system{};
  GetCursorPos(&system);
  *point = Point{system.x, system.y};
}

void win32_capture(Window& window, bool on) {
  if (on) {
    SetCapture(hwnd_of(window));
  } else if (GetCapture() == hwnd_of(window)) {
    ReleaseCapture();
  }
}

bool win32_key_held(uintptr_t virtual_key) {
  return GetKeyState(static_cast<int>(virtual_key)) < 0;
}

bool win32_set_clipboard(Window& window, const char* utf8) {
  const std::wstring text = wide(utf8);
  if (text.empty()) return false;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() * sizeof(wchar_t));
  if (!memory) return false;
  std::memcpy(GlobalLock(memory), text.c_str(), text.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  if (!OpenClipboard(hwnd_of(window))) {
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

// The system's loop waits; the shared one never runs with this driver.
bool win32_wait_event(Window&, uint32_t, WindowEvent*) {
  return false;
}

}  // namespace

const WindowBackend WINDOW_WIN32 = {
    .name = "win32",
    .create = win32_create,
    .destroy = win32_destroy,
    .show = win32_show,
    .title_changed = win32_title_changed,
    .rect_changed = win32_rect_changed,
    .topmost_changed = win32_topmost_changed,
    .present = win32_present,
    .screen_size = win32_screen_size,
    .cursor_pos = win32_cursor_pos,
    .capture = win32_capture,
    .now_ms = win32_now_ms,
    .key_held = win32_key_held,
    .set_clipboard = win32_set_clipboard,
    .wait_event = win32_wait_event,
    .system_dialog = &SYSTEM_DIALOG,
};
