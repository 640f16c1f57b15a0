// The built-in OEM font: the CP437 cells of cp437_glyphs.cpp, one per byte value.
#include "platform/font_raster.h"

Font* builtin_font_create() {
  Font* font = new Font;
  font->line_height = CP437_GLYPH_HEIGHT;
  font->masks = CP437_GLYPHS;
  font->source = "built-in";
  return font;
}
