/*
 * Reads the pointer straight from X11 beneath SDL. The display taken from a window serves direct
 * position queries; separately, switching on SDL's system events lets raw X messages arrive, which
 * are decoded into motion, press and release. Where SDL is built without X11, the queries answer
 * null or false.
 */
#include "platform/sdl/sdl_x11_pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>

void* x11_display_of(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version before filling the structure, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return info.info.x11.display;
  }
#endif
  (void)window;
  return nullptr;
}

bool x11_pointer_position(void* display, int* x, int* y) {
#if defined(SDL_VIDEO_DRIVER_X11)
  auto* x_display = static_cast<Display*>(display);
  ::Window root = 0, child = 0;
  int window_x = 0, window_y = 0;
  unsigned int buttons = 0;
  // The position is relative to the root window, and the result is 0 when the pointer is on
  // another screen.
  return XQueryPointer(x_display, DefaultRootWindow(x_display), &root, &child, x, y, &window_x,
                       &window_y, &buttons) != 0;
#else
  (void)display, (void)x, (void)y;
  return false;
#endif
}

void x11_deliver_system_events(bool on) {
  SDL_EventState(SDL_SYSWMEVENT, on ? SDL_ENABLE : SDL_DISABLE);
}

bool x11_pointer_event_of(const SDL_SysWMmsg* message, X11Pointer* kind, int* button, int* x,
                          int* y) {
#if defined(SDL_VIDEO_DRIVER_X11)
  constexpr unsigned LAST_POINTER_BUTTON = 3;  // then come the wheel's
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = message->msg.x11.event;
  if (event.type == MotionNotify) {
    *kind = X11Pointer::MOTION;
    *button = 0;
    *x = event.xmotion.x;
    *y = event.xmotion.y;
    return true;
  }
  // Buttons 1 to 3 pass; wheel steps, from 4 on, are refused with the outputs untouched. Positions
  // here are relative to the event's window, not the root.
  if ((event.type != ButtonPress && event.type != ButtonRelease) || event.xbutton.button < 1 ||
      event.xbutton.button > LAST_POINTER_BUTTON)
    return false;
  *kind = event.type == ButtonPress ? X11Pointer::PRESS : X11Pointer::RELEASE;
  *button = static_cast<int>(event.xbutton.button);
  *x = event.xbutton.x;
  *y = event.xbutton.y;
  return true;
#else
  (void)message, (void)kind, (void)button, (void)x, (void)y;
  return false;
#endif
}
