// SDL2 cursor backend: colour cursors from ARGB surfaces, SDL's system arrow, SDL's cursor
// visibility. Only for the thread that runs SDL's events.
#include <SDL.h>

#include "platform/cursor.h"
#include "platform/sdl/sdl_drivers.h"

namespace {

constexpr int BITS_PER_PIXEL = 32;
constexpr int PITCH = ICON_SIZE * sizeof(uint32_t);

SDL_Cursor* sdl(SystemCursor* cursor) {
  return reinterpret_cast<SDL_Cursor*>(cursor);
}

SystemCursor* ours(SDL_Cursor* cursor) {
  return reinterpret_cast<SystemCursor*>(cursor);
}

bool sdl_ready() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

SystemCursor* sdl_create(const uint32_t* pixels, uint16_t hot_x, uint16_t hot_y) {
  // SDL only reads the pixels while it makes the cursor.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), ICON_SIZE, ICON_SIZE,
                                         BITS_PER_PIXEL, PITCH, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hot_x, hot_y);
  SDL_FreeSurface(surface);
  return ours(cursor);
}

SystemCursor* sdl_create_arrow() {
  return ours(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
}

void sdl_show(SystemCursor* cursor) {
  // Once the video system is closed there is no pointer left to change.
  if (!sdl_ready()) return;
  SDL_SetCursor(cursor != nullptr ? sdl(cursor) : SDL_GetDefaultCursor());
}

void sdl_set_visible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void sdl_free(SystemCursor* cursor) {
  // Closing SDL's video system frees every cursor it made.
  if (sdl_ready()) SDL_FreeCursor(sdl(cursor));
}

}  // namespace

const CursorBackend CURSOR_SDL = {
    "sdl", sdl_ready, sdl_create, sdl_create_arrow, sdl_show, sdl_set_visible, sdl_free,
};
