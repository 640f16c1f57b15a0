// Outline fonts through GDI: the face is made with CreateFontIndirectW, as the system matches it
// (a face it lacks gets the system's own stand-in), and the 256 byte values are rasterised once
// with GetGlyphOutlineW into anti-aliased coverage bitmaps, as the Windows-1254 characters
// the program's ANSI texts are written in. A raster face (no outlines) gives null, and the
// caller falls back to the built-in glyphs.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/font_raster.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// GGO_GRAY8_BITMAP's levels run from 0 to 64.
constexpr uint32_t GRAY8_LEVELS = 64;
constexpr uint32_t FULL_COVERAGE = 255;
constexpr MAT2 IDENTITY = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// GetGlyphOutline's rows are padded to whole DWORDs.
constexpr uint32_t row_pitch(uint32_t width) {
  return (width + 3) / 4 * 4;
}

void rasterise(HDC dc, int32_t ascent, Font& font) {
  std::vector<uint8_t> buffer;
  for (int byte = 0; byte < 256; ++byte) {
    const UINT character = ansi_code_point(static_cast<uint8_t>(byte));
    GLYPHMETRICS metrics{};
    const DWORD size =
        GetGlyphOutlineW(dc, character, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &IDENTITY);
    if (size == GDI_ERROR) continue;  // left empty, advance 0
    FontGlyph& glyph = font.glyphs[static_cast<size_t>(byte)];
    glyph.advance = metrics.gmCellIncX;
    glyph.left = metrics.gmptGlyphOrigin.x;
    glyph.top = ascent - metrics.gmptGlyphOrigin.y;
    glyph.offset = static_cast<uint32_t>(font.coverage.size());
    if (size == 0) continue;  // a space: no ink
    buffer.assign(size, 0);
    if (GetGlyphOutlineW(dc, character, GGO_GRAY8_BITMAP, &metrics, size, buffer.data(),
                         &IDENTITY) == GDI_ERROR)
      continue;
    glyph.width = static_cast<int32_t>(metrics.gmBlackBoxX);
    glyph.height = static_cast<int32_t>(metrics.gmBlackBoxY);
    const uint32_t pitch = row_pitch(metrics.gmBlackBoxX);
    for (uint32_t row = 0; row < metrics.gmBlackBoxY; ++row) {
      for (uint32_t column = 0; column < metrics.gmBlackBoxX; ++column) {
        const uint32_t level = std::min<uint32_t>(buffer[row * pitch + column], GRAY8_LEVELS);
        font.coverage.push_back(
            static_cast<uint8_t>((level * FULL_COVERAGE + GRAY8_LEVELS / 2) / GRAY8_LEVELS));
      }
    }
  }
}

}  // namespace

Font* outline_font_create(const LogFont& description) {
  LOGFONTW wanted{};
  wanted.lfHeight = description.height > 0 ? description.height : CP437_GLYPH_HEIGHT;
  wanted.lfWidth = description.width;
  wanted.lfWeight = description.weight;
  wanted.lfCharSet = description.char_set;
  wanted.lfOutPrecision = OUT_TT_ONLY_PRECIS;  // outlines, which GetGlyphOutline can draw
  wanted.lfQuality = ANTIALIASED_QUALITY;
  const std::string face(description.face_name,
                         strnlen(description.face_name, sizeof description.face_name));
  MultiByteToWideChar(CP_ACP, 0, face.c_str(), -1, wanted.lfFaceName, LF_FACESIZE);
  HFONT handle = CreateFontIndirectW(&wanted);
  if (!handle) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = SelectObject(dc, handle);
  Font* font = nullptr;
  TEXTMETRICW metrics{};
  wchar_t chosen[LF_FACESIZE] = {};
  if (GetTextMetricsW(dc, &metrics) && (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0) {
    font = new Font;
    font->line_height = wanted.lfHeight;
    GetTextFaceW(dc, LF_FACESIZE, chosen);
    char name[LF_FACESIZE * 4] = {};
    WideCharToMultiByte(CP_UTF8, 0, chosen, -1, name, sizeof name, nullptr, nullptr);
    font->source = std::string("GDI ") + name;
    rasterise(dc, metrics.tmAscent, *font);
  }
  SelectObject(dc, before);
  DeleteDC(dc);
  DeleteObject(handle);
  return font;
}

// Faces come from the system's own font list here; a font file is not read on its own.
Font* outline_font_from_file(const char*, const LogFont&) {
  return nullptr;
}
