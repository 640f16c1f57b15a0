#include "platform/sdl/sdl_video.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstring>

namespace {

XErrorHandler previous_x_error_handler = nullptr;

// Xlib's default handler ends the program on any error. A window of another program that is
// gone by the time we answer it (a clipboard reader that has already left, say) is no fault of
// ours and must not end the viewer; every other error goes on as before.
int on_x_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return previous_x_error_handler ? previous_x_error_handler(display, error) : 0;
}

void tolerate_vanished_windows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  XErrorHandler previous = XSetErrorHandler(on_x_error);
  if (previous != on_x_error) previous_x_error_handler = previous;
}

const char* desktop_video_drivers() {
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return wayland && wayland[0] != 0 ? "x11,wayland" : "x11";
}

}  // namespace

bool sdl_video_start() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop_video_drivers());  // the environment's value wins
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  tolerate_vanished_windows();
  return true;
}

void sdl_video_stop() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
