// make-cp437-font [OUTPUT.cpp [FONT.pcf.gz]]: writes the built-in 7 x 13 CP437 glyph table
// (platform/cp437_glyphs.cpp) that the "Terminal" font draws with.
//
// Letters, digits and symbols come from X11's misc-fixed 7x13 font (the ISO 10646 encoded
// 7x13.pcf.gz of Debian's xfonts-base, by default /usr/share/fonts/X11/misc/7x13.pcf.gz), whose
// licence reads "Public domain font. Share and enjoy."; each CP437 byte is looked up through its
// Unicode code point. The shades, box-drawing lines and blocks 0xB0..0xDF are drawn here instead,
// so that they fill their cells edge to edge and NFO art joins across cells without gaps.
// FreeType reads the compressed PCF file directly.
//
// Run by hand after changing the shapes; the output is committed, so building the program needs
// neither this font nor this tool's output regenerated.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/cp437_glyphs.h"
#include "platform/cp437_unicode.h"

namespace {

constexpr int W = CP437_GLYPH_WIDTH;
constexpr int H = CP437_GLYPH_HEIGHT;
using Glyph = std::array<uint8_t, H>;  // one mask per row, bit x = column x

// The box-drawing bytes 0xB3..0xDA by their arms: 0 none, 1 single line, 2 double line.
struct Arms {
  uint8_t left, right, up, down;
};
constexpr uint8_t BOX_FIRST = 0xB3;
constexpr std::array<Arms, 0xDA - 0xB3 + 1> BOX_ARMS = {{
    {0, 0, 1, 1},  // B3 │
    {1, 0, 1, 1},  // B4 ┤
    {2, 0, 1, 1},  // B5 ╡
    {1, 0, 2, 2},  // B6 ╢
    {1, 0, 0, 2},  // B7 ╖
    {2, 0, 0, 1},  // B8 ╕
    {2, 0, 2, 2},  // B9 ╣
    {0, 0, 2, 2},  // BA ║
    {2, 0, 0, 2},  // BB ╗
    {2, 0, 2, 0},  // BC ╝
    {1, 0, 2, 0},  // BD ╜
    {2, 0, 1, 0},  // BE ╛
    {1, 0, 0, 1},  // BF ┐
    {0, 1, 1, 0},  // C0 └
    {1, 1, 1, 0},  // C1 ┴
    {1, 1, 0, 1},  // C2 ┬
    {0, 1, 1, 1},  // C3 ├
    {1, 1, 0, 0},  // C4 ─
    {1, 1, 1, 1},  // C5 ┼
    {0, 2, 1, 1},  // C6 ╞
    {0, 1, 2, 2},  // C7 ╟
    {0, 2, 2, 0},  // C8 ╚
    {0, 2, 0, 2},  // C9 ╔
    {2, 2, 2, 0},  // CA ╩
    {2, 2, 0, 2},  // CB ╦
    {0, 2, 2, 2},  // CC ╠
    {2, 2, 0, 0},  // CD ═
    {2, 2, 2, 2},  // CE ╬
    {2, 2, 1, 0},  // CF ╧
    {1, 1, 2, 0},  // D0 ╨
    {2, 2, 0, 1},  // D1 ╤
    {1, 1, 0, 2},  // D2 ╥
    {0, 1, 2, 0},  // D3 ╙
    {0, 2, 1, 0},  // D4 ╘
    {0, 2, 0, 1},  // D5 ╒
    {0, 1, 0, 2},  // D6 ╓
    {1, 1, 2, 2},  // D7 ╫
    {2, 2, 1, 1},  // D8 ╪
    {1, 0, 1, 0},  // D9 ┘
    {0, 1, 0, 1},  // DA ┌
}};

// Single lines run along the centre column and row; double lines one pixel either side.
constexpr int MID_X = W / 2;  // 3
constexpr int MID_Y = H / 2;  // 6

void set(Glyph& g, int x, int y) {
  g[y] |= static_cast<uint8_t>(1u << x);
}
void hline(Glyph& g, int y, int x0, int x1) {
  for (int x = x0; x <= x1; ++x) set(g, x, y);
}
void vline(Glyph& g, int x, int y0, int y1) {
  for (int y = y0; y <= y1; ++y) set(g, x, y);
}

// Where a line along an arm stops inside the centre, given the arms across it. `near_double`
// is the double arm on the same side as the line, `far_double` the one on the other side.
// A double line stops at the near crossing line, runs on to the far one at an outer corner,
// and meets a single crossing line (or its partner arm) at the centre.
int inner_end(bool near_double, bool far_double, int centre, int toward_near) {
  if (near_double) return centre + toward_near;
  if (far_double) return centre - toward_near;
  return centre;
}

Glyph box_glyph(Arms a) {
  Glyph g{};
  const bool dl = a.left == 2, dr = a.right == 2, du = a.up == 2, dd = a.down == 2;
  const bool h_double = dl || dr, v_double = du || dd;
  // Horizontal arms.
  for (int side = 0; side < 2; ++side) {
    const uint8_t arm = side == 0 ? a.left : a.right;
    if (arm == 0) continue;
    auto span = [&](int y, int end) {
      if (side == 0)
        hline(g, y, 0, end);
      else
        hline(g, y, end, W - 1);
    };
    const int inward = side == 0 ? 1 : -1;  // from the arm's edge toward the centre
    if (arm == 1) {
      // A single line meets double crossing lines: at the near one if they pass straight
      // through, else at the far one so that both lines of a corner or tee attach.
      int end = MID_X;
      if (v_double) end = (du && dd) ? MID_X - inward : MID_X + inward;
      span(MID_Y, end);
    } else {
      span(MID_Y - 1, inner_end(du, dd, MID_X, -inward));
      span(MID_Y + 1, inner_end(dd, du, MID_X, -inward));
    }
  }
  // Vertical arms.
  for (int side = 0; side < 2; ++side) {
    const uint8_t arm = side == 0 ? a.up : a.down;
    if (arm == 0) continue;
    auto span = [&](int x, int end) {
      if (side == 0)
        vline(g, x, 0, end);
      else
        vline(g, x, end, H - 1);
    };
    const int inward = side == 0 ? 1 : -1;
    if (arm == 1) {
      int end = MID_Y;
      if (h_double) end = (dl && dr) ? MID_Y - inward : MID_Y + inward;
      span(MID_X, end);
    } else {
      span(MID_X - 1, inner_end(dl, dr, MID_Y, -inward));
      span(MID_X + 1, inner_end(dr, dl, MID_Y, -inward));
    }
  }
  return g;
}

// Shades as ordered patterns on the 7 x 13 torus: a pixel's value steps by a/7 across and
// b/13 down, so the pattern repeats exactly with the cell and tiles without seams.
Glyph shade_glyph(int a, int b, int num, int den, bool invert) {
  Glyph g{};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int v = (a * x * H + b * y * W) % (W * H);  // frac * 91
      const bool on = v * den < num * W * H;
      if (on != invert) set(g, x, y);
    }
  return g;
}

Glyph block_glyph(int x0, int y0, int x1, int y1) {
  Glyph g{};
  for (int y = y0; y < y1; ++y) hline(g, y, x0, x1 - 1);
  return g;
}

Glyph drawn_glyph(int byte) {
  switch (byte) {
    case 0xB0:
      return shade_glyph(2, 6, 1, 4, false);
    case 0xB1:
      return shade_glyph(3, 6, 1, 2, false);
    case 0xB2:
      return shade_glyph(2, 6, 1, 4, true);
    case 0xDB:
      return block_glyph(0, 0, W, H);
    case 0xDC:
      return block_glyph(0, H - H / 2, W, H);  // lower 6 rows
    case 0xDD:
      return block_glyph(0, 0, W - W / 2, H);  // left 4 columns
    case 0xDE:
      return block_glyph(W - W / 2, 0, W, H);  // right 3 columns
    case 0xDF:
      return block_glyph(0, 0, W, H - H / 2);  // upper 7 rows
    default:
      break;
  }
  return box_glyph(BOX_ARMS[byte - BOX_FIRST]);
}

bool font_glyph(FT_Face face, int ascent, uint32_t code, Glyph& out) {
  out = {};
  if (code == 0 || code == 0x20 || code == 0xA0) return true;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  for (unsigned r = 0; r < bm.rows; ++r) {
    const int y = ascent - slot->bitmap_top + static_cast<int>(r);
    if (y < 0 || y >= H) continue;
    for (unsigned c = 0; c < bm.width; ++c) {
      const int x = slot->bitmap_left + static_cast<int>(c);
      if (x < 0 || x >= W) continue;
      const uint8_t byte = bm.buffer[r * static_cast<unsigned>(bm.pitch) + c / 8];
      if (byte & (0x80u >> (c % 8))) set(out, x, y);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string output = argc > 1 ? argv[1] : "platform/cp437_glyphs.cpp";
  const std::string font_path = argc > 2 ? argv[2] : "/usr/share/fonts/X11/misc/7x13.pcf.gz";

  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, font_path.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "make-cp437-font: cannot open %s\n", font_path.c_str());
    return 1;
  }
  if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0 ||
      face->available_sizes[0].width != W || face->available_sizes[0].height != H) {
    std::fprintf(stderr, "make-cp437-font: %s is not a %d x %d bitmap font\n", font_path.c_str(), W,
                 H);
    return 1;
  }
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);

  std::array<Glyph, 256> glyphs{};
  int missing = 0;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte >= 0xB0 && byte <= 0xDF) {
      glyphs[byte] = drawn_glyph(byte);
    } else if (!font_glyph(face, ascent, CP437_UNICODE[byte], glyphs[byte])) {
      std::fprintf(stderr, "make-cp437-font: no glyph for byte 0x%02X (U+%04X)\n", byte,
                   CP437_UNICODE[byte]);
      ++missing;
    }
  }
  if (missing) return 1;

  std::ofstream out(output, std::ios::binary);
  out << "// Generated by tools/make_cp437_font.cpp from X11 misc-fixed 7x13 (public domain);\n"
         "// do not edit. One mask per row, bit x = column x.\n"
         "#include \"platform/cp437_glyphs.h\"\n\n"
         "const uint8_t CP437_GLYPHS[256][CP437_GLYPH_HEIGHT] = {\n";
  for (int byte = 0; byte < 256; ++byte) {
    char line[160];
    int n = std::snprintf(line, sizeof line, "    {");
    for (int r = 0; r < H; ++r)
      n += std::snprintf(line + n, sizeof line - n, "0x%02X%s", glyphs[byte][r],
                         r + 1 < H ? ", " : "");
    std::snprintf(line + n, sizeof line - n, "},  // %02X\n", byte);
    out << line;
  }
  out << "};\n";
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return out ? 0 : 1;
}
