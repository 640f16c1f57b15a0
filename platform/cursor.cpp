// The animated cursor over any backend: frames become system cursors when the cursor is first
// shown (a window system may make cursors only while it runs), and the animation starts at the
// first cursor_animate after set_cursor, so it runs on the caller's clock alone.
#include "platform/cursor.h"

#include <vector>

#include "platform/animated_cursor.h"
#include "platform/drivers.h"

struct Cursor {
  AnimatedCursor image;               // no frames: the system arrow
  std::vector<SystemCursor*> system;  // one per frame (or the arrow); empty until first shown
  CursorAnimation animation;
  bool animation_pending = true;  // starts at the next cursor_animate
};

namespace {

struct CursorState {
  Cursor* shown = nullptr;
};

CursorState state;

const CursorBackend& driver() {
  return *platform_drivers().cursor;
}

void free_system_cursors(Cursor* cursor) {
  for (SystemCursor* c : cursor->system) driver().free(c);
  cursor->system.clear();
}

// True when the cursor has its system cursors. A frame the system refuses turns the whole
// cursor into the arrow, so it never shows half an animation.
bool make_system_cursors(Cursor* cursor) {
  if (!cursor->system.empty()) return true;
  if (!driver().ready()) return false;
  for (const CursorFrame& frame : cursor->image.frames) {
    SystemCursor* made = driver().create(frame.pixels, frame.hot_x, frame.hot_y);
    if (made == nullptr) {
      free_system_cursors(cursor);
      cursor->image = AnimatedCursor{};
      break;
    }
    cursor->system.push_back(made);
  }
  if (cursor->image.frames.empty()) {
    SystemCursor* arrow = driver().create_arrow();
    if (arrow == nullptr) return false;
    cursor->system.push_back(arrow);
  }
  return true;
}

void show_current_frame(const Cursor* cursor) {
  const std::vector<CursorStep>& steps = cursor->image.steps;
  driver().show(cursor->system[steps.empty() ? 0 : steps[cursor->animation.step].frame]);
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
  if (!driver().ready()) return;
  if (cursor == nullptr) {
    driver().set_visible(false);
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
  driver().set_visible(true);
}

Cursor* get_cursor() {
  return state.shown;
}

void cursor_animate(uint64_t now_ms) {
  Cursor* cursor = state.shown;
  if (cursor == nullptr) return;
  if (cursor->system.empty()) {
    // Set before the window system was up.
    if (!make_system_cursors(cursor)) return;
    show_current_frame(cursor);
    driver().set_visible(true);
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

uint64_t cursor_next_animate_ms() {
  const Cursor* cursor = state.shown;
  // Without system cursors nothing can be shown until the next event's cursor_animate.
  if (cursor == nullptr || cursor->system.empty()) return UINT64_MAX;
  if (cursor->animation_pending) return 0;
  return cursor_animation_next_ms(cursor->image, cursor->animation);
}

void destroy_cursor(Cursor* cursor) {
  if (cursor == nullptr) return;
  if (state.shown == cursor) {
    state.shown = nullptr;
    if (!cursor->system.empty()) driver().show(nullptr);
  }
  free_system_cursors(cursor);
  delete cursor;
}
