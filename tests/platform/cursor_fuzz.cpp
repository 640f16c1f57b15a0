// libFuzzer entry: any bytes as an animated cursor, a cursor file, an icon image and an icon
// group; each reader must fail with a reason or give what it promises. Built with
// -DVANTORELL_FUZZ=ON (the fuzz preset). The first FUZZ_MAX_INPUT_BYTES only.
#include <algorithm>
#include <cstdlib>

#include "platform/animated_cursor.h"

namespace {

bool cursor_is_sound(const AnimatedCursor& cursor) {
  if (cursor.frames.empty() || cursor.frames.size() > CURSOR_MAX_FRAMES) return false;
  if (cursor.steps.empty() || cursor.steps.size() > CURSOR_MAX_STEPS) return false;
  for (const CursorFrame& frame : cursor.frames) {
    if (frame.hot_x >= ICON_SIZE || frame.hot_y >= ICON_SIZE) return false;
  }
  for (const CursorStep& step : cursor.steps) {
    if (step.frame >= cursor.frames.size() || step.jiffies == 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size = std::min<size_t>(size, FUZZ_MAX_INPUT_BYTES);
  AnimatedCursor cursor;
  bool read = read_animated_cursor(data, size, &cursor);
  if (read ? !cursor_is_sound(cursor) : cursor.error == nullptr) std::abort();

  uint32_t pixels[ICON_PIXELS];
  uint16_t hot_x = 0;
  uint16_t hot_y = 0;
  const char* error = nullptr;
  if (!decode_cursor_file(data, size, pixels, &hot_x, &hot_y, &error) && error == nullptr) {
    std::abort();
  }
  error = nullptr;
  if (!decode_icon_bitmap(data, size, pixels, &error) && error == nullptr) std::abort();
  IconGroupEntry entry{};
  error = nullptr;
  if (!read_icon_group(data, size, &entry, &error) && error == nullptr) std::abort();
  return 0;
}
