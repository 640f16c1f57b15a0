// Text on the drawing surface: DrawTextA's line breaking, alignment and clipping for the flags
// in canvas.h, over the selected font's ready glyphs.
//
// The viewer draws a text of hundreds of lines every few milliseconds of which only a screenful
// is visible, so lines outside the clip cost one scan for their end, and glyphs are copied from
// precomputed row masks or coverage bitmaps.
#include <algorithm>
#include <limits>

#include "platform/canvas.h"
#include "platform/canvas_pixels.h"
#include "platform/font_raster.h"

namespace {

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;

struct Line {
  const uint8_t* begin;
  int32_t length;
};

// Cuts the next line off [*at, end): it ends at CR LF, a lone CR or a lone LF, which are
// consumed. False when nothing is left, so a final line end adds no empty line.
bool next_line(const uint8_t*& at, const uint8_t* end, Line& line) {
  if (at >= end) return false;
  const uint8_t* p = at;
  while (p < end && *p != CR && *p != LF) ++p;
  line = {at, static_cast<int32_t>(p - at)};
  if (p < end) {
    if (*p == CR && p + 1 < end && p[1] == LF) ++p;
    ++p;
  }
  at = p;
  return true;
}

int32_t saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

inline uint32_t blend(uint32_t dst, uint32_t src, uint32_t alpha) {
  const uint32_t inv = 255 - alpha;
  const uint32_t rb =
      ((src & 0xFF00FFu) * alpha + (dst & 0xFF00FFu) * inv + 0x800080u) >> 8 & 0xFF00FFu;
  const uint32_t g = ((src & 0xFF00u) * alpha + (dst & 0xFF00u) * inv + 0x8000u) >> 8 & 0xFF00u;
  return rb | g;
}

struct TextPainter {
  Canvas& canvas;
  const Font& font;
  Rect clip;  // already inside the surface
  uint32_t color;
  bool opaque;
  uint32_t background;

  void cell_background(int32_t x, int32_t y, int32_t advance) {
    const Rect area = intersect(Rect{x, y, x + advance, y + font.line_height}, clip);
    for (int32_t row = area.top; row < area.bottom; ++row) {
      uint32_t* p = pixel_row(canvas, row);
      std::fill(p + area.left, p + area.right, background);
    }
  }

  void mask_glyph(const uint8_t* rows, int32_t x, int32_t y) {
    const int32_t c0 = std::max(0, clip.left - x);
    const int32_t c1 = std::min(CP437_GLYPH_WIDTH, clip.right - x);
    const int32_t r0 = std::max(0, clip.top - y);
    const int32_t r1 = std::min(CP437_GLYPH_HEIGHT, clip.bottom - y);
    if (c0 >= c1 || r0 >= r1) return;
    const uint32_t columns = ((1u << c1) - 1) & ~((1u << c0) - 1);
    for (int32_t r = r0; r < r1; ++r) {
      uint32_t bits = rows[r] & columns;
      if (bits == 0) continue;
      uint32_t* p = pixel_row(canvas, y + r) + x;
      do {
        p[__builtin_ctz(bits)] = color;
        bits &= bits - 1;
      } while (bits != 0);
    }
  }

  void coverage_glyph(const FontGlyph& glyph, int32_t x, int32_t y) {
    const int32_t gx = x + glyph.left, gy = y + glyph.top;
    const Rect area = intersect(Rect{gx, gy, gx + glyph.width, gy + glyph.height}, clip);
    for (int32_t row = area.top; row < area.bottom; ++row) {
      const uint8_t* cover = font.coverage.data() + glyph.offset +
                             static_cast<size_t>(row - gy) * static_cast<size_t>(glyph.width);
      uint32_t* p = pixel_row(canvas, row);
      for (int32_t col = area.left; col < area.right; ++col) {
        const uint32_t a = cover[col - gx];
        if (a == 255)
          p[col] = color;
        else if (a != 0)
          p[col] = blend(p[col], color, a);
      }
    }
  }

  // A line whose cell rows meet the clip.
  void line(const Line& line, int32_t x, int32_t y) {
    for (int32_t i = 0; i < line.length && x < clip.right; ++i) {
      const uint8_t byte = line.begin[i];
      if (font.masks != nullptr) {
        if (x + CP437_GLYPH_WIDTH > clip.left) {
          if (opaque) cell_background(x, y, CP437_GLYPH_WIDTH);
          mask_glyph(font.masks[byte], x, y);
        }
        x += CP437_GLYPH_WIDTH;
      } else {
        const FontGlyph& glyph = font.glyphs[byte];
        if (opaque) cell_background(x, y, glyph.advance);
        coverage_glyph(glyph, x, y);
        x += glyph.advance;
      }
    }
  }
};

}  // namespace

int32_t draw_text(Canvas& canvas, const uint8_t* text, int32_t length, Rect* rect, uint32_t flags) {
  if (canvas.font == nullptr || rect == nullptr) return 0;
  const Font& font = *canvas.font;
  const uint8_t* const end = text + (text != nullptr ? std::max(length, 0) : 0);
  const bool single = (flags & DT_SINGLELINE) != 0;
  const int32_t line_height = font.line_height;

  auto each_line = [&](auto&& visit) {
    const uint8_t* at = text;
    Line line{};
    if (single) {
      visit(Line{text, static_cast<int32_t>(end - text)});
      return;
    }
    while (next_line(at, end, line)) visit(line);
  };

  if (flags & DT_CALCRECT) {
    int32_t widest = 0;
    int64_t lines = 0;
    each_line([&](const Line& line) {
      widest = std::max(widest, font_text_width(font, line.begin, line.length));
      ++lines;
    });
    rect->right = saturate(int64_t{rect->left} + widest);
    rect->bottom = saturate(rect->top + lines * line_height);
    return saturate(lines * line_height);
  }

  int64_t y = rect->top;  // wide: a huge text must not wrap the position around
  if (single && (flags & DT_VCENTER)) y += (rect->bottom - rect->top - line_height) / 2;
  TextPainter painter{canvas,
                      font,
                      drawable_area(canvas),
                      pixel_of(canvas.text_color),
                      canvas.bk_mode == OPAQUE,
                      pixel_of(canvas.bk_color)};
  if (!(flags & DT_NOCLIP)) painter.clip = intersect(painter.clip, *rect);
  each_line([&](const Line& line) {
    int32_t x = rect->left;
    if (flags & DT_CENTER)
      x += (rect->right - rect->left - font_text_width(font, line.begin, line.length)) / 2;
    if (y < painter.clip.bottom && y + line_height > painter.clip.top)
      painter.line(line, x, static_cast<int32_t>(y));
    y += line_height;
  });
  // As DrawText: the height drawn, counted from the rectangle's top when centred vertically.
  return saturate(y - rect->top);
}
