#include "platform/sdl_x11_wait.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <climits>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

bool x11_wait_readable(void* display, uint32_t timeout_ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
  auto* x_display = static_cast<Display*>(display);
  // Requests still in Xlib's buffer would otherwise wait with us; events already read (with
  // the reply of a round trip) are not on the connection any more.
  XFlush(x_display);
  if (XEventsQueued(x_display, QueuedAlready) > 0) return true;
  pollfd connection{ConnectionNumber(x_display), POLLIN, 0};
  const int wait =
      timeout_ms == UINT32_MAX ? -1 : static_cast<int>(std::min<uint32_t>(timeout_ms, INT_MAX));
  return poll(&connection, 1, wait) != 0;
#else
  (void)display, (void)timeout_ms;
  return true;
#endif
}
