// Font creation and measuring: the OEM "Terminal" request gets the built-in CP437 font, any
// other face an outline font from the system, and a face the system lacks the built-in glyphs
// spaced by their own width.
#include "platform/font.h"

#include <strings.h>

#include <algorithm>
#include <limits>

#include "platform/font_raster.h"

namespace {

bool is_terminal(const LogFont& description) {
  return description.char_set == OEM_CHARSET &&
         strncasecmp(description.face_name, "Terminal", sizeof description.face_name) == 0;
}

}  // namespace

Font* create_font(const LogFont& description) {
  if (is_terminal(description)) return builtin_font_create();
  if (Font* font = outline_font_create(description)) return font;
  return builtin_proportional_font_create();
}

void delete_font(Font* font) {
  delete font;
}

int32_t font_line_height(const Font& font) {
  return font.line_height;
}

int32_t font_text_width(const Font& font, const uint8_t* text, int32_t length) {
  if (text == nullptr || length <= 0) return 0;
  int64_t width = 0;  // wide, then saturated: a text can be longer than 2^31 / 7 bytes
  if (font.masks != nullptr) {
    width = int64_t{length} * CP437_GLYPH_WIDTH;
  } else {
    for (int32_t i = 0; i < length; ++i) width += font.glyphs[text[i]].advance;
  }
  return static_cast<int32_t>(std::min<int64_t>(width, std::numeric_limits<int32_t>::max()));
}
