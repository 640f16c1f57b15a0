#include "platform/sdl/sdl_video.h"

#include <SDL.h>

namespace {

const char* desktop_video_drivers() {
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  return wayland && wayland[0] != 0 ? "x11,wayland" : "x11";
}

}  // namespace

bool sdl_video_start() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop_video_drivers());  // the environment's value wins
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void sdl_video_stop() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
