// Fonts for the drawing surface, made from a LOGFONT-like description as CreateFontIndirect
// makes them. "Terminal" with the OEM character set is the built-in CP437 bitmap font, 7 x 13
// pixels, one glyph per byte value with no conversion. Any other face is looked up through
// fontconfig and drawn with FreeType, falling back to a free sans font, then to the built-in
// glyphs spaced by their own width.
#pragma once

#include <cstdint>

#include "platform/windows_names.h"  // the names here are macros in <windows.h>

constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t OEM_CHARSET = 255;
constexpr int32_t FW_DONTCARE = 0;
constexpr int32_t FW_NORMAL = 400;

// The fields of LOGFONTA that select a font here; the others (escapement, orientation, italic,
// underline, strike-out, precisions, quality, pitch and family) are 0 in every font we make.
struct LogFont {
  int32_t height;      // cell height in pixels
  int32_t width;       // average character width in pixels; 0 lets the face choose
  int32_t weight;      // FW_DONTCARE or FW_NORMAL
  uint8_t char_set;    // ANSI_CHARSET or OEM_CHARSET
  char face_name[32];  // NUL-terminated
};

struct Font;  // opaque; glyphs ready to draw

// CreateFontIndirectA. Never null: a face that cannot be found falls back as described above.
// The caller owns the font and releases it with delete_font.
Font* create_font(const LogFont& description);

// DeleteObject for a font. Null is allowed.
void delete_font(Font* font);

// Line height in pixels: the distance from one text line to the next.
int32_t font_line_height(const Font& font);

// Width in pixels of `length` bytes of `text` on one line, as the font draws them.
int32_t font_text_width(const Font& font, const uint8_t* text, int32_t length);

// How the canvas draws glyphs is the font module's own business: platform/font_raster.h holds
// that internal interface.
