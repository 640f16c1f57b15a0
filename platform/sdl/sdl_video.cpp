#include "platform/sdl/sdl_video.h"

#include <SDL.h>
#include <X11/Xlib.h>

namespace {

XErrorHandler previous_x_error_handler = nullptr;

// Xlib's default handler ends the program on any error. A window that is gone by the time a
// request names it (a clipboard reader that has already left; our own window, which a wake-up
// message SDL sent on its second connection names, answered only as SDL closes that connection
// at the end) is no fault of ours and must not end the viewer; every other error goes on as
// before.
int on_x_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return previous_x_error_handler ? previous_x_error_handler(display, error) : 0;
}

// Before SDL's X11 driver starts: it keeps the handler it finds, calls it from its own, and puts
// it back before it closes its connections, whose last errors then still meet ours (installed
// after it, ours was gone by then). Harmless where SDL does not use Xlib. The handler found the
// first time is Xlib's own; a later start may find SDL's, which calls ours and must not be
// called by it.
void tolerate_vanished_windows() {
  XErrorHandler previous = XSetErrorHandler(on_x_error);
  if (!previous_x_error_handler && previous != on_x_error) previous_x_error_handler = previous;
}

const char* desktop_video_drivers() {
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return wayland && wayland[0] != 0 ? "x11,wayland" : "x11";
}

}  // namespace

bool sdl_video_start() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop_video_drivers());  // the environment's value wins
  tolerate_vanished_windows();
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void sdl_video_stop() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
