// SDL2 backend of the cursor contract. Each frame becomes an SDL colour cursor with its hot
// spot; SDL makes cursors only while its video system runs, so they are made when the cursor
// is first shown, not when it is loaded. The animation starts at the first cursor_animate
// after set_cursor, so it runs on the caller's clock alone.
#include <SDL.h>

#include <vector>

#include "platform/animated_cursor.h"
#include "platform/cursor.h"

struct Cursor {
  AnimatedCursor image;             // no frames: the system arrow
  std::vector<SDL_Cursor*> system;  // one per frame (or the arrow); empty until first shown
  CursorAnimation animation;
  bool animation_pending = true;  // starts at the next cursor_animate
};

namespace {

struct CursorState {
  Cursor* shown = nullptr;
};

CursorState state;

constexpr int CURSOR_BITS_PER_PIXEL = 32;
constexpr int CURSOR_PITCH = ICON_SIZE * sizeof(uint32_t);

void free_system_cursors(Cursor* cursor) {
  // Closing the video system frees every cursor it made.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    for (SDL_Cursor* c : cursor->system) SDL_FreeCursor(c);
  }
  cursor->system.clear();
}

SDL_Cursor* frame_cursor(CursorFrame& frame) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels, ICON_SIZE, ICON_SIZE, CURSOR_BITS_PER_PIXEL,
                                         CURSOR_PITCH, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, frame.hot_x, frame.hot_y);
  SDL_FreeSurface(surface);
  return cursor;
}

// True when the cursor has its system cursors; a frame the system refuses turns the whole
// cursor into the arrow.
bool make_system_cursors(Cursor* cursor) {
  if (!cursor->system.empty()) return true;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  for (CursorFrame& frame : cursor->image.frames) {
    SDL_Cursor* made = frame_cursor(frame);
    if (made == nullptr) {
      free_system_cursors(cursor);
      cursor->image = AnimatedCursor{};
      break;
    }
    cursor->system.push_back(made);
  }
  if (cursor->image.frames.empty()) {
    SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow == nullptr) return false;
    cursor->system.push_back(arrow);
  }
  return true;
}

void show_current_frame(Cursor* cursor) {
  size_t frame =
      cursor->image.steps.empty() ? 0 : cursor->image.steps[cursor->animation.step].frame;
  SDL_SetCursor(cursor->system[frame]);
}

}  // namespace

Cursor* load_cursor(ModuleHandle module, const void* name_or_id) {
  auto* cursor = new Cursor;
  const ResourceItem* item = find_resource(module, name_or_id, RT_ANICURSOR);
  // On failure the reader leaves no frames, and the cursor shows the arrow.
  if (item != nullptr) read_animated_cursor(item->data, item->size, &cursor->image);
  return cursor;
}

void set_cursor(Cursor* cursor) {
  bool same = cursor == state.shown;
  state.shown = cursor;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (cursor == nullptr) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  bool fresh = cursor->system.empty();
  if (!make_system_cursors(cursor)) return;
  if (same && !fresh) return;
  if (!same) {
    cursor->animation = CursorAnimation{};
    cursor->animation_pending = true;
  }
  show_current_frame(cursor);
  SDL_ShowCursor(SDL_ENABLE);
}

void cursor_animate(uint64_t now_ms) {
  Cursor* cursor = state.shown;
  if (cursor == nullptr) return;
  if (cursor->system.empty()) {
    // Shown before the video system was up.
    if (!make_system_cursors(cursor)) return;
    show_current_frame(cursor);
    SDL_ShowCursor(SDL_ENABLE);
  }
  if (cursor->animation_pending) {
    cursor_animation_start(&cursor->animation, now_ms);
    cursor->animation_pending = false;
    return;
  }
  if (cursor_animation_advance(cursor->image, &cursor->animation, now_ms)) {
    show_current_frame(cursor);
  }
}

void destroy_cursor(Cursor* cursor) {
  if (cursor == nullptr) return;
  if (state.shown == cursor) state.shown = nullptr;
  // SDL puts its default cursor back when the one it shows is freed.
  free_system_cursors(cursor);
  delete cursor;
}
