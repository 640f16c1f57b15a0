/*
 * Takes the X connection out of an SDL window and asks the server over it where the pointer is.
 */
#include "platform/sdl_x11_pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>

void* x11_display_of(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version first and fails the query if it is not set.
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
  // Waits for the server's reply; zero means the pointer is on another screen than this root's.
  return XQueryPointer(x_display, DefaultRootWindow(x_display), &root, &child, x, y, &window_x,
                       &window_y, &buttons) != 0;
#else
  (void)display, (void)x, (void)y;
  return false;
#endif
}
