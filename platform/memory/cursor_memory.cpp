// The test cursor backend: cursors are records kept until freed; nothing reaches a display.
#include "platform/memory/cursor_memory.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/memory/memory_drivers.h"

struct SystemCursor {
  MemoryCursorImage image;
};

namespace {

// One instance holds everything the backend and the test controls share; fail_from at 0 means no
// request is made to fail.
struct TestCursorState {
  bool ready = false;
  uint32_t fail_from = 0;
  uint32_t made = 0;  // colour cursors asked for
  uint32_t serial = 0;
  std::vector<std::unique_ptr<SystemCursor>> live;
  const SystemCursor* shown = nullptr;
  bool visible = true;
  size_t shows = 0;
};

TestCursorState state;

// Takes ownership and numbers the cursor, the first getting 1. The returned pointer stays good
// while the list grows, because each record has its own heap allocation.
SystemCursor* keep(std::unique_ptr<SystemCursor> cursor) {
  cursor->image.serial = ++state.serial;
  state.live.push_back(std::move(cursor));
  return state.live.back().get();
}

bool test_ready() {
  return state.ready;
}

SystemCursor* test_create(const uint32_t* pixels, uint16_t hot_x, uint16_t hot_y) {
  ++state.made;
  // Failed requests are counted too, so failure persists: with fail_from at 3, two requests
  // succeed and the third and later ones return null.
  if (state.fail_from != 0 && state.made >= state.fail_from) return nullptr;
  auto cursor = std::make_unique<SystemCursor>();
  std::memcpy(cursor->image.pixels, pixels, sizeof cursor->image.pixels);
  cursor->image.hot_x = hot_x;
  cursor->image.hot_y = hot_y;
  return keep(std::move(cursor));
}

// Arrows share the serial numbering but bypass the made count and the failure setting, so they can
// still be made when colour cursors fail.
SystemCursor* test_create_arrow() {
  auto cursor = std::make_unique<SystemCursor>();
  cursor->image.arrow = true;
  return keep(std::move(cursor));
}

void test_show(SystemCursor* cursor) {
  state.shown = cursor;
  ++state.shows;
}

void test_set_visible(bool visible) {
  state.visible = visible;
}

void test_free(SystemCursor* cursor) {
  // The shown pointer is dropped before the record goes, so cursor_memory_shown cannot reach a
  // freed cursor.
  if (state.shown == cursor) state.shown = nullptr;
  std::erase_if(state.live, [cursor](const auto& c) { return c.get() == cursor; });
}

}  // namespace

const CursorBackend CURSOR_MEMORY = {
    "test", test_ready, test_create, test_create_arrow, test_show, test_set_visible, test_free,
};

// Replacing the state destroys the live records, so cursor pointers handed out earlier become
// invalid.
void cursor_memory_clear() {
  state = TestCursorState{};
}

void cursor_memory_set_ready(bool ready) {
  state.ready = ready;
}

void cursor_memory_fail_create_from(uint32_t count) {
  state.fail_from = count;
}

const MemoryCursorImage* cursor_memory_shown() {
  return state.shown ? &state.shown->image : nullptr;
}

bool cursor_memory_visible() {
  return state.visible;
}

size_t cursor_memory_live() {
  return state.live.size();
}

size_t cursor_memory_shows() {
  return state.shows;
}
