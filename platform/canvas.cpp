// The drawing surface: pixel buffer, rectangles, lines, clip and the selected objects. Text is
// in canvas_text.cpp.
#include "platform/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/canvas_pixels.h"

Canvas canvas_create(int32_t width, int32_t height) {
  Canvas canvas;
  canvas.width = std::max(width, 0);
  canvas.height = std::max(height, 0);
  canvas.pixels.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height), 0);
  canvas.clip = {0, 0, canvas.width, canvas.height};
  return canvas;
}

uint32_t canvas_pixel(const Canvas& canvas, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return 0;
  return canvas
      .pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x)];
}

void fill_rect(Canvas& canvas, const Rect& rect, const Brush& brush) {
  const Rect area = intersect(rect, drawable_area(canvas));
  if (area.left >= area.right || area.top >= area.bottom) return;
  const uint32_t value = pixel_of(brush.color);
  // One row filled, the others copied from it: the copy runs in the library's widest stores,
  // and the viewer fills most of its window dozens of times a second.
  const uint32_t* first = pixel_row(canvas, area.top) + area.left;
  std::fill(pixel_row(canvas, area.top) + area.left, pixel_row(canvas, area.top) + area.right,
            value);
  const size_t row_bytes = static_cast<size_t>(area.right - area.left) * sizeof(uint32_t);
  for (int32_t y = area.top + 1; y < area.bottom; ++y) {
    std::memcpy(pixel_row(canvas, y) + area.left, first, row_bytes);
  }
}

const Pen* select_pen(Canvas& canvas, const Pen* pen) {
  return std::exchange(canvas.pen, pen);
}

const Font* select_font(Canvas& canvas, const Font* font) {
  return std::exchange(canvas.font, font);
}

ColorRef set_text_color(Canvas& canvas, ColorRef color) {
  return std::exchange(canvas.text_color, color);
}

int32_t set_bk_mode(Canvas& canvas, int32_t mode) {
  return std::exchange(canvas.bk_mode, mode);
}

void move_to(Canvas& canvas, int32_t x, int32_t y) {
  canvas.position = {x, y};
}

// Bresenham from the current position, one pixel per step along the major axis, stopping
// before the end point so that joined lines never draw a pixel twice.
void line_to(Canvas& canvas, int32_t x, int32_t y) {
  const Point from = canvas.position;
  canvas.position = {x, y};
  if (canvas.pen == nullptr) return;
  const uint32_t value = pixel_of(canvas.pen->color);
  const int64_t dx = std::llabs(static_cast<int64_t>(x) - from.x);
  const int64_t dy = std::llabs(static_cast<int64_t>(y) - from.y);
  const int32_t sx = x >= from.x ? 1 : -1;
  const int32_t sy = y >= from.y ? 1 : -1;
  const int64_t steps = std::max(dx, dy);
  int64_t error = (dx >= dy ? dx : dy) / 2;
  int64_t px = from.x, py = from.y;
  const Rect clip = drawable_area(canvas);
  for (int64_t i = 0; i < steps; ++i) {
    if (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom)
      pixel_row(canvas, static_cast<int32_t>(py))[px] = value;
    if (dx >= dy) {
      px += sx;
      error -= dy;
      if (error < 0) {
        py += sy;
        error += dx;
      }
    } else {
      py += sy;
      error -= dx;
      if (error < 0) {
        px += sx;
        error += dy;
      }
    }
  }
}

void intersect_clip_rect(Canvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  canvas.clip = intersect(canvas.clip, Rect{left, top, right, bottom});
}
