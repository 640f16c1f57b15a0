// BitBlt between two of our surfaces: the same for every window driver.
#include <algorithm>
#include <cstring>

#include "platform/canvas_pixels.h"
#include "platform/window.h"

void bit_blt(Canvas& destination, int32_t x, int32_t y, int32_t width, int32_t height,
             const Canvas& source, int32_t source_x, int32_t source_y) {
  // Clip the copy to the part inside both surfaces and the destination's clip.
  const Rect clip = drawable_area(destination);
  if (x < clip.left) width -= clip.left - x, source_x += clip.left - x, x = clip.left;
  if (y < clip.top) height -= clip.top - y, source_y += clip.top - y, y = clip.top;
  if (source_x < 0) width += source_x, x -= source_x, source_x = 0;
  if (source_y < 0) height += source_y, y -= source_y, source_y = 0;
  width = std::min({width, clip.right - x, source.width - source_x});
  height = std::min({height, clip.bottom - y, source.height - source_y});
  if (width <= 0 || height <= 0) return;
  // A copy within one surface (scrolling its pixels) may overlap itself: rows go in the order
  // that reads each one before it is overwritten, and each row is moved, not copied.
  const bool upward = &source != &destination || y <= source_y;
  for (int32_t step = 0; step < height; ++step) {
    const int32_t row = upward ? step : height - 1 - step;
    const uint32_t* from = &source.pixels[static_cast<size_t>(source_y + row) * source.width +
                                          static_cast<size_t>(source_x)];
    uint32_t* to =
        &destination
             .pixels[static_cast<size_t>(y + row) * destination.width + static_cast<size_t>(x)];
    std::memmove(to, from, static_cast<size_t>(width) * sizeof(uint32_t));
  }
}
