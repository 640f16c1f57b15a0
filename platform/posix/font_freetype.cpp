// Outline fonts from the system: fontconfig finds the face's file, FreeType rasterises the 256
// byte values once into anti-aliased coverage bitmaps.
//
// A request that fontconfig cannot satisfy with the face asked for falls back to DejaVu Sans
// (Debian fonts-dejavu-core, free licence). The cell height is turned into a pixel size as the
// system does for a positive LOGFONT height: em = height * units per em / (win ascent + win
// descent), rounded. For the header font (height 13) that gives Verdana 11 px and DejaVu Sans
// 11 px. Measured header text (102 characters, 57 of them spaces): Verdana 11 px from its
// advance widths 508.8 px unrounded, 525 px with each advance rounded to whole pixels (at 13 px it
// would be 601-629 px and not fit the 560-px window); DejaVu Sans with FreeType's light hinting
// 438 px at 10.5 px, 514 px at 11 px, 532 px at 12 px. 11 px is the largest size that stays
// within Verdana's width, 46 px narrower than the window.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ansi_text.h"
#include "platform/font_raster.h"

namespace {

constexpr const char* STAND_IN_FAMILY = "DejaVu Sans";

// One FreeType instance and one fontconfig configuration for the process, made on first use
// and released at exit (fonts are made on the main thread). Owning the configuration, rather
// than using fontconfig's implicit one, lets it be freed whole.
struct FontLibraries {
  FT_Library freetype = nullptr;
  FcConfig* fontconfig = FcInitLoadConfigAndFonts();
  FontLibraries() {
    if (FT_Init_FreeType(&freetype) != 0) freetype = nullptr;
  }
  ~FontLibraries() {
    if (freetype != nullptr) FT_Done_FreeType(freetype);
    if (fontconfig != nullptr) FcConfigDestroy(fontconfig);
  }
};

FontLibraries& libraries() {
  static FontLibraries instance;
  return instance;
}

// The file of `family` as fontconfig matches it, or "" when the match is another family
// (fontconfig always answers with something).
std::string match_family(const char* family, int32_t weight) {
  FcConfig* config = libraries().fontconfig;
  if (config == nullptr) return {};
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      weight > 0 ? FcWeightFromOpenType(weight) : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (match != nullptr) {
    FcChar8* name = nullptr;
    bool same_family = false;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
      same_family |= strcasecmp(reinterpret_cast<const char*>(name), family) == 0;
    FcChar8* path = nullptr;
    if (same_family && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  return file;
}

// The pixel size for a cell height, and the cell's ascent, as the system derives them.
struct Scale {
  FT_UInt pixels;
  int32_t ascent;
};

Scale scale_for(FT_Face face, int32_t height) {
  int32_t up = face->ascender, down = -face->descender;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    up = os2->usWinAscent;
    down = os2->usWinDescent;
  }
  const double cell_units = std::max(up + down, 1);
  const double em = static_cast<double>(height) * face->units_per_EM / cell_units;
  const auto pixels = static_cast<FT_UInt>(std::max(1L, std::lrint(em)));
  const int32_t ascent =
      static_cast<int32_t>(std::lrint(static_cast<double>(up) * pixels / face->units_per_EM));
  return {pixels, std::clamp(ascent, 0, height)};
}

// Byte values as the ANSI code page's characters (Windows-1254), as the program's ANSI texts
// are written.
void rasterise(FT_Face face, const Scale& scale, Font& font) {
  for (int byte = 0; byte < 256; ++byte) {
    FT_UInt index = FT_Get_Char_Index(face, ansi_code_point(static_cast<uint8_t>(byte)));
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0 &&
        FT_Load_Glyph(face, 0, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
      continue;  // left empty, advance 0
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    FontGlyph& glyph = font.glyphs[byte];
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = scale.ascent - slot->bitmap_top;
    glyph.offset = static_cast<uint32_t>(font.coverage.size());
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) continue;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* src =
          bitmap.pitch >= 0
              ? bitmap.buffer + row * static_cast<unsigned>(bitmap.pitch)
              : bitmap.buffer + (bitmap.rows - 1 - row) * static_cast<unsigned>(-bitmap.pitch);
      font.coverage.insert(font.coverage.end(), src, src + bitmap.width);
    }
  }
}

}  // namespace

Font* outline_font_from_file(const char* path, const LogFont& description) {
  FT_Library library = libraries().freetype;
  FT_Face face = nullptr;
  if (library == nullptr || path == nullptr || FT_New_Face(library, path, 0, &face) != 0)
    return nullptr;
  Font* font = nullptr;
  const int32_t height = description.height > 0 ? description.height : CP437_GLYPH_HEIGHT;
  if (FT_IS_SCALABLE(face)) {
    const Scale scale = scale_for(face, height);
    if (FT_Set_Pixel_Sizes(face, 0, scale.pixels) == 0) {
      font = new Font;
      font->line_height = height;
      font->source = path;
      rasterise(face, scale, *font);
    }
  }
  FT_Done_Face(face);
  return font;
}

Font* outline_font_create(const LogFont& description) {
  char face[sizeof description.face_name + 1] = {};
  std::copy_n(description.face_name, sizeof description.face_name, face);
  for (const char* family : {static_cast<const char*>(face), STAND_IN_FAMILY}) {
    if (family[0] == '\0') continue;
    const std::string file = match_family(family, description.weight);
    if (file.empty()) continue;
    if (Font* font = outline_font_from_file(file.c_str(), description)) return font;
  }
  return nullptr;
}
