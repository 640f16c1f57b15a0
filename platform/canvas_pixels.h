// Pixel helpers shared by the canvas's files.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/canvas.h"

// RGB() order (0x00BBGGRR) to the buffer's 0x00RRGGBB.
constexpr uint32_t pixel_of(ColorRef color) {
  return (color & 0xFFu) << 16 | (color & 0xFF00u) | (color >> 16 & 0xFFu);
}

// The overlap of two rectangles; an empty result has right == left or bottom == top.
inline Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

// Where drawing may touch: the clip, kept inside the surface.
inline Rect drawable_area(const Canvas& canvas) {
  return intersect(canvas.clip, Rect{0, 0, canvas.width, canvas.height});
}

inline uint32_t* pixel_row(Canvas& canvas, int32_t y) {
  return canvas.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(canvas.width);
}
