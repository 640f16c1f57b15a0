// The drawing surface: a 32-bit pixel buffer with the few drawing operations the viewer uses,
// in the shape of the system calls it stands in for (brushes, a pen, text drawn and measured
// with DrawText's flags, a clip rectangle). Pure software, so tests paint and read pixels
// without a display; the window backend copies a canvas to the screen in one step.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/windows_names.h"  // the names here are macros in <windows.h>

struct Font;  // platform/font.h

// Left, top, right, bottom in pixels; right and bottom are exclusive.
struct Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct Point {
  int32_t x;
  int32_t y;
};

// A colour as RGB() makes it: 0x00BBGGRR, so red is 255.
using ColorRef = uint32_t;
constexpr ColorRef rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<ColorRef>(r) | static_cast<ColorRef>(g) << 8 | static_cast<ColorRef>(b) << 16;
}

// A solid brush: what CreateSolidBrush returns. The caller owns it.
struct Brush {
  ColorRef color;
};

// A one-pixel solid pen: what CreatePen(PS_SOLID, 0, colour) returns. The caller owns it.
struct Pen {
  ColorRef color;
};

// Background modes (SetBkMode).
constexpr int32_t TRANSPARENT = 1;
constexpr int32_t OPAQUE = 2;

// DrawText flags, with the system's values.
constexpr uint32_t DT_TOP = 0x0000;
constexpr uint32_t DT_LEFT = 0x0000;
constexpr uint32_t DT_CENTER = 0x0001;
constexpr uint32_t DT_VCENTER = 0x0004;
constexpr uint32_t DT_SINGLELINE = 0x0020;
constexpr uint32_t DT_NOCLIP = 0x0100;
constexpr uint32_t DT_CALCRECT = 0x0400;
constexpr uint32_t DT_NOPREFIX = 0x0800;

// A memory surface with its selected objects and drawing state.
struct Canvas {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // width * height, rows top to bottom, 0x00RRGGBB
  Rect clip{};                   // drawing stays inside; starts as the whole surface
  const Pen* pen = nullptr;      // selected pen; lines draw nothing without one
  const Font* font = nullptr;    // selected font; text draws nothing without one
  ColorRef text_color = 0;       // starts black, as a new device context's
  int32_t bk_mode = OPAQUE;
  ColorRef bk_color = rgb(255, 255, 255);
  Point position{};  // current position for line_to
};

// A black surface of width x height pixels (a memory DC with a compatible bitmap selected).
Canvas canvas_create(int32_t width, int32_t height);

// The pixel at (x, y) as 0x00RRGGBB; 0 outside the surface. For tests and the window copy.
uint32_t canvas_pixel(const Canvas& canvas, int32_t x, int32_t y);

// FillRect: fills `rect` (clipped) with the brush's colour.
void fill_rect(Canvas& canvas, const Rect& rect, const Brush& brush);

// SelectObject for a pen or a font; returns what was selected before.
const Pen* select_pen(Canvas& canvas, const Pen* pen);
const Font* select_font(Canvas& canvas, const Font* font);

// SetTextColor, SetBkMode; each returns the previous value.
ColorRef set_text_color(Canvas& canvas, ColorRef color);
int32_t set_bk_mode(Canvas& canvas, int32_t mode);

// MoveToEx and LineTo: a one-pixel line in the selected pen's colour from the current position
// to (x, y), leaving out the end point, which becomes the current position.
void move_to(Canvas& canvas, int32_t x, int32_t y);
void line_to(Canvas& canvas, int32_t x, int32_t y);

// IntersectClipRect: the clip becomes its intersection with (left, top, right, bottom).
void intersect_clip_rect(Canvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom);

// DrawTextA with the flags above: `length` bytes of `text`, lines ending at CR LF, a lone CR or
// a lone LF, drawn in the selected font and the text colour. No word wrap, no tab expansion, no
// prefix processing. DT_CALCRECT draws nothing and sets rect's right and bottom to the widest
// line's width and the height of all lines. Returns the height of the text drawn or measured.
int32_t draw_text(Canvas& canvas, const uint8_t* text, int32_t length, Rect* rect, uint32_t flags);
