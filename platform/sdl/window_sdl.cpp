// The window backend over SDL2: one SDL window per dialog, whose own surface end_paint fills
// from the window's canvas and puts on the screen; on X11 small parts and scrolls go to the
// server directly (sdl_x11_screen.h). Implements every operation of WindowBackend. Leaves out:
// window regions, owner windows, more than one display (the screen is display 0) and the erasing of
// the background, which the dialog paints itself.
#include <SDL.h>

#include <algorithm>
#include <new>

#include "platform/cursor.h"
#include "platform/sdl/sdl_drivers.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_x11_pointer.h"
#include "platform/sdl/sdl_x11_screen.h"
#include "platform/window_backend.h"

struct NativeWindow {
  SDL_Window* window = nullptr;
  X11Screen* x11 = nullptr;  // on X11: moves and small parts go to the server directly
};

namespace {

// The X display of the window when SDL runs on X11, for asking the server where the mouse is.
void* x11_display = nullptr;

constexpr uint32_t ICON_BITS_PER_PIXEL = 32;
constexpr Uint32 ICON_FORMAT = SDL_PIXELFORMAT_ARGB8888;
constexpr Uint32 SURFACE_FORMAT = SDL_PIXELFORMAT_RGB888;  // 0x00RRGGBB, as Canvas holds pixels
// A part up to this size costs less sent through the X connection, copied once, than put
// through SDL's shared memory, copied there first, with the round trip that waits for the
// server to have read it: a scroll's new rows are a few KiB, a whole text area 750 KiB.
constexpr size_t X11_PUT_MAX_BYTES = size_t{64} << 10;

// The icon the window carries: the program's group icon item.
void set_window_icon(SDL_Window* window, ModuleHandle module) {
  uint32_t pixels[ICON_SIZE * ICON_SIZE];
  const uintptr_t group = program_icon_group_id();
  if (group == 0 || !load_icon_rgba(module, reinterpret_cast<const void*>(group), pixels)) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels, ICON_SIZE, ICON_SIZE, ICON_BITS_PER_PIXEL, ICON_SIZE * sizeof(uint32_t), ICON_FORMAT);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

bool sdl_create(Window& window, ModuleHandle module, std::string& error) {
  // The first click on an inactive window is a click too, as the system delivers it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window's surface is the system's own (shared memory on X11), not a texture of a GL
  // renderer that SDL would otherwise put behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!sdl_video_start()) {
    error = "no display";
    return false;
  }
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if ((window.dialog.style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME)) == 0) {
    flags |= SDL_WINDOW_BORDERLESS;
  }
  if (window.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  auto* native = new (std::nothrow) NativeWindow;
  if (native) {
    native->window =
        SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, flags);
  }
  if (!native || !native->window) {
    error = std::string("cannot make a window: ") + SDL_GetError();
    delete native;
    sdl_video_stop();
    return false;
  }
  set_window_icon(native->window, module);
  native->x11 = x11_screen_open(native->window);
  x11_display = x11_display_of(native->window);
  // On X11 the pointer's motion comes from the X events themselves (see translate).
  x11_deliver_system_events(x11_display != nullptr);
  window.native = native;
  return true;
}

void sdl_destroy(Window& window) {
  NativeWindow* native = window.native;
  if (!native) return;
  x11_screen_close(native->x11);
  SDL_DestroyWindow(native->window);
  delete native;
  window.native = nullptr;
  x11_display = nullptr;
  x11_deliver_system_events(false);
  sdl_video_stop();
}

void sdl_show(Window& window) {
  SDL_ShowWindow(window.native->window);
  SDL_RaiseWindow(window.native->window);
}

void sdl_title_changed(Window& window) {
  SDL_SetWindowTitle(window.native->window, window.title.c_str());
}

void sdl_rect_changed(Window& window) {
  SDL_SetWindowSize(window.native->window, std::max(window.rect.right - window.rect.left, 1),
                    std::max(window.rect.bottom - window.rect.top, 1));
  SDL_SetWindowPosition(window.native->window, window.rect.left, window.rect.top);
}

void sdl_topmost_changed(Window& window) {
  SDL_SetWindowAlwaysOnTop(window.native->window, window.topmost ? SDL_TRUE : SDL_FALSE);
}

// A 560 x 430 copy dozens of times a second needs no graphics card: the pixels go into the
// window's own surface, which SDL puts on the screen (shared memory on X11), with no renderer,
// GL driver or driver threads behind it. Only the part that changed is converted and sent, and
// on X11 a small part (a scroll's new row) is sent straight from the canvas.
void sdl_present(Window& window, const Rect& part) {
  const Canvas& surface = window.surface;
  X11Screen* x11 = window.native->x11;
  const int left = std::max(part.left, 0);
  const int top = std::max(part.top, 0);
  if (x11) {
    const int width = std::min(part.right, surface.width) - left;
    const int height = std::min(part.bottom, surface.height) - top;
    if (width <= 0 || height <= 0) {
      x11_screen_flush(x11);  // a scroll may have queued its move alone
      return;
    }
    if (static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t) <=
        X11_PUT_MAX_BYTES) {
      x11_screen_put(x11, surface.pixels.data(), surface.width, surface.height, left, top, width,
                     height);
      x11_screen_flush(x11);
      return;
    }
  }
  SDL_Surface* screen = SDL_GetWindowSurface(window.native->window);
  if (!screen || surface.width <= 0 || surface.height <= 0) return;
  const int width = std::min({part.right, surface.width, screen->w}) - left;
  const int height = std::min({part.bottom, surface.height, screen->h}) - top;
  if (width <= 0 || height <= 0) return;
  const int source_pitch = surface.width * static_cast<int>(sizeof(uint32_t));
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
  const uint32_t* from = surface.pixels.data() + static_cast<size_t>(top) * surface.width + left;
  auto* to = static_cast<uint8_t*>(screen->pixels) + static_cast<size_t>(top) * screen->pitch +
             static_cast<size_t>(left) * screen->format->BytesPerPixel;
  SDL_ConvertPixels(width, height, SURFACE_FORMAT, from, source_pitch, screen->format->format, to,
                    screen->pitch);
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  const SDL_Rect changed{left, top, width, height};
  SDL_UpdateWindowSurfaceRects(window.native->window, &changed, 1);
}

// On X11, while all of the window shows, the server moves the rows within the window itself.
bool sdl_scroll(Window& window, const Rect& to, int32_t dy) {
  X11Screen* x11 = window.native->x11;
  if (!x11 || !x11_screen_all_shown(x11)) return false;
  x11_screen_move(x11, to.left, to.top, to.right - to.left, to.bottom - to.top, dy);
  return true;
}

void sdl_screen_size(int32_t* width, int32_t* height) {
  SDL_Rect bounds{};
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDisplayBounds(0, &bounds) != 0) bounds = {};
  *width = bounds.w;
  *height = bounds.h;
}

void sdl_cursor_pos(Point* point) {
  int x = 0, y = 0;
  if (!x11_display || !x11_pointer_position(x11_display, &x, &y)) SDL_GetGlobalMouseState(&x, &y);
  *point = Point{x, y};
}

void sdl_capture(Window&, bool on) {
  SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

bool sdl_key_held(uintptr_t virtual_key) {
  const SDL_Keymod held = SDL_GetModState();
  return (virtual_key == VK_SHIFT && (held & KMOD_SHIFT)) ||
         (virtual_key == VK_CONTROL && (held & KMOD_CTRL));
}

bool sdl_set_clipboard(Window&, const char* utf8) {
  return SDL_SetClipboardText(utf8) == 0;
}

// The wheel message's wparam: the delta in the high word, the keys held in the low word.
uintptr_t wheel_wparam(int32_t notches) {
  const uintptr_t keys =
      (sdl_key_held(VK_SHIFT) ? MK_SHIFT : 0) | (sdl_key_held(VK_CONTROL) ? MK_CONTROL : 0);
  return static_cast<uintptr_t>(static_cast<uint16_t>(notches * WHEEL_DELTA)) << HIGH_WORD_SHIFT |
         keys;
}

uint64_t sdl_now_ms() {
  return SDL_GetTicks64();
}

// The press and release messages of SDL's left, middle and right buttons.
bool button_messages(Uint8 button, uint32_t* down, uint32_t* up) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      *down = WM_LBUTTONDOWN, *up = WM_LBUTTONUP;
      return true;
    case SDL_BUTTON_RIGHT:
      *down = WM_RBUTTONDOWN, *up = WM_RBUTTONUP;
      return true;
    case SDL_BUTTON_MIDDLE:
      *down = WM_MBUTTONDOWN, *up = WM_MBUTTONUP;
      return true;
    default:
      return false;
  }
}

// X's pointer buttons 1, 2, 3 as SDL numbers them.
constexpr Uint8 X11_BUTTONS[] = {0, SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT};

// SDL's event as a window message; false for events the window does not receive.
bool translate(const SDL_Event& sdl, WindowEvent* event) {
  uint32_t down = 0, up = 0;
  switch (sdl.type) {
    case SDL_QUIT:
      event->message = WM_CLOSE;
      return true;
    case SDL_WINDOWEVENT:
      if (sdl.window.event == SDL_WINDOWEVENT_CLOSE) {
        event->message = WM_CLOSE;
        return true;
      }
      if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED) {
        event->message = WM_PAINT;
        return true;
      }
      return false;
    case SDL_KEYDOWN:
      event->message = WM_KEYDOWN;
      event->wparam = virtual_key_of(sdl.key.keysym.sym);
      return event->wparam != 0;
    case SDL_SYSWMEVENT: {
      // On X11 the pointer's events come from X itself: every motion, also one that left the
      // pointer where it was in the window (a drag step: the window moved with it), and presses
      // at their own positions.
      X11Pointer kind = X11Pointer::MOTION;
      int button = 0, x = 0, y = 0;
      if (!x11_pointer_event_of(sdl.syswm.msg, &kind, &button, &x, &y)) return false;
      if (kind != X11Pointer::MOTION && !button_messages(X11_BUTTONS[button], &down, &up))
        return false;
      event->message = kind == X11Pointer::MOTION  ? WM_MOUSEMOVE
                       : kind == X11Pointer::PRESS ? down
                                                   : up;
      event->lparam = point_lparam(x, y);
      return true;
    }
    case SDL_MOUSEMOTION:
      // Also on X11: a motion the server reports through its input extension (the pointer
      // moving freely over the window) reaches the program only this way. A motion that also
      // came as an X event is one move more to where the pointer already is.
      event->message = WM_MOUSEMOVE;
      event->lparam = point_lparam(sdl.motion.x, sdl.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Presses only; the window layer tells double-clicks in screen coordinates, which SDL,
      // counting in the window's, would take from a quick second drag.
      if (x11_display || !button_messages(sdl.button.button, &down, &up)) return false;
      event->message = sdl.type == SDL_MOUSEBUTTONUP ? up : down;
      event->lparam = point_lparam(sdl.button.x, sdl.button.y);
      return true;
    case SDL_MOUSEWHEEL: {
      const int32_t sign = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      event->message = sdl.wheel.y != 0 ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
      event->wparam = wheel_wparam(sign * (sdl.wheel.y != 0 ? sdl.wheel.y : sdl.wheel.x));
      return sdl.wheel.y != 0 || sdl.wheel.x != 0;
    }
    case SDL_DROPFILE:
      event->message = WM_DROPFILES;
      event->file = sdl.drop.file ? sdl.drop.file : "";
      SDL_free(sdl.drop.file);
      return true;
    default:
      return false;
  }
}

// Waits no longer than the animated cursor's next frame while the cursor is over the window
// (the only place it shows), so that it advances on time; elsewhere nothing but an event or
// the caller's timeout wakes the thread.
bool sdl_wait_event(Window& window, uint32_t timeout_ms, WindowEvent* event) {
  const uint64_t now = SDL_GetTicks64();
  if (SDL_GetMouseFocus() == window.native->window) {
    cursor_animate(now);
    const uint64_t frame_due = cursor_next_animate_ms();
    if (frame_due <= now) {
      timeout_ms = 0;
    } else if (frame_due - now < timeout_ms) {
      timeout_ms = static_cast<uint32_t>(frame_due - now);
    }
  }
  SDL_Event sdl;
  int got = 0;
  if (timeout_ms == 0) {
    got = SDL_PollEvent(&sdl);
  } else if (timeout_ms == WAIT_FOREVER) {
    got = SDL_WaitEvent(&sdl);
  } else {
    got = SDL_WaitEventTimeout(&sdl, static_cast<int>(std::min<uint32_t>(timeout_ms, INT32_MAX)));
  }
  if (!got) return false;
  *event = WindowEvent{};
  if (sdl.type == SDL_SYSWMEVENT && window.native->x11 &&
      x11_screen_event(window.native->x11, sdl.syswm.msg)) {
    // Part of the window went out of sight: moves since then may have copied pixels that were
    // not there.
    event->message = WM_PAINT;
    return true;
  }
  return translate(sdl, event);
}

}  // namespace

const WindowBackend WINDOW_SDL = {
    .name = "sdl",
    .create = sdl_create,
    .destroy = sdl_destroy,
    .show = sdl_show,
    .title_changed = sdl_title_changed,
    .rect_changed = sdl_rect_changed,
    .topmost_changed = sdl_topmost_changed,
    .present = sdl_present,
    .scroll = sdl_scroll,
    .screen_size = sdl_screen_size,
    .cursor_pos = sdl_cursor_pos,
    .capture = sdl_capture,
    .now_ms = sdl_now_ms,
    .key_held = sdl_key_held,
    .set_clipboard = sdl_set_clipboard,
    .wait_event = sdl_wait_event,
};
