// The built-in OEM font: the CP437 cells of cp437_glyphs.cpp, one per byte value; and the same
// glyphs spaced by their own width, for the texts of a face the system lacks.
#include <algorithm>

#include "platform/font_raster.h"

namespace {

// Between the inked columns of two glyphs, and the width of a glyph with no ink (a space).
constexpr int32_t PROPORTIONAL_GAP = 1;
constexpr int32_t PROPORTIONAL_SPACE = 3;
constexpr uint8_t FULL_COVERAGE = 255;

}  // namespace

Font* builtin_font_create() {
  Font* font = new Font;
  font->line_height = CP437_GLYPH_HEIGHT;
  font->masks = CP437_GLYPHS;
  font->source = "built-in";
  return font;
}

Font* builtin_proportional_font_create() {
  Font* font = new Font;
  font->line_height = CP437_GLYPH_HEIGHT;
  font->source = "built-in, proportional";
  for (int byte = 0; byte < 256; ++byte) {
    const uint8_t* rows = CP437_GLYPHS[byte];
    uint32_t columns = 0;
    for (int row = 0; row < CP437_GLYPH_HEIGHT; ++row) columns |= rows[row];
    FontGlyph& glyph = font->glyphs[static_cast<size_t>(byte)];
    glyph.offset = static_cast<uint32_t>(font->coverage.size());
    if (columns == 0) {
      glyph.advance = PROPORTIONAL_SPACE;
      continue;
    }
    const int32_t first = __builtin_ctz(columns);
    const int32_t last = 31 - __builtin_clz(columns);
    glyph.left = 0;
    glyph.top = 0;
    glyph.width = last - first + 1;
    glyph.height = CP437_GLYPH_HEIGHT;
    glyph.advance = glyph.width + PROPORTIONAL_GAP;
    for (int row = 0; row < CP437_GLYPH_HEIGHT; ++row) {
      for (int32_t column = first; column <= last; ++column) {
        font->coverage.push_back((rows[row] >> column & 1) != 0 ? FULL_COVERAGE : 0);
      }
    }
  }
  return font;
}
