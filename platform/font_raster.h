// What the drawing surface needs of a font: per byte value a glyph ready to copy, placed
// relative to the pen at the top-left corner of its line cell. Internal to platform/: the
// viewer sees only platform/font.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp437_glyphs.h"
#include "platform/font.h"

// One glyph. The built-in font's glyphs are whole 7 x 13 cells of row masks; an outline font's
// are 8-bit coverage bitmaps (0 empty, 255 fully covered) with their own box.
struct FontGlyph {
  int32_t advance;  // pen movement in pixels
  int32_t left;     // bitmap's left edge relative to the pen
  int32_t top;      // bitmap's top row relative to the line's top
  int32_t width;
  int32_t height;
  uint32_t offset;  // first byte of the bitmap in Font::coverage, rows top to bottom
};

struct Font {
  int32_t line_height = 0;
  // Set for the built-in OEM font: glyphs are CP437_GLYPHS row masks, every advance is
  // CP437_GLYPH_WIDTH and `glyphs`/`coverage` are unused.
  const uint8_t (*masks)[CP437_GLYPH_HEIGHT] = nullptr;
  std::array<FontGlyph, 256> glyphs{};
  std::vector<uint8_t> coverage;
  std::string source;  // the font file drawn from, or "built-in"
};

// The built-in CP437 font (font_builtin.cpp).
Font* builtin_font_create();
// The same glyphs, each as wide as its ink and one pixel apart, a space three pixels: what
// stands in for a face the system lacks, so that a line set for a proportional face still fits
// about the width it was set for (the 7-pixel cells make the viewer's header 714 pixels wide).
Font* builtin_proportional_font_create();

// A font drawn from a system face through fontconfig and FreeType (font_freetype.cpp): the
// requested face if fontconfig has it, else the first stand-in family that it has. Null when
// none is found or cannot be read.
Font* outline_font_create(const LogFont& description);

// Rasterises the face in `path` for `description` (its height is the cell height, as for the
// system's fonts). Null if the file cannot be read as a font.
Font* outline_font_from_file(const char* path, const LogFont& description);
