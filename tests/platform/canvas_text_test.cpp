// Text drawing and measuring with the built-in OEM font, whose 7 x 13 cells make positions easy
// to predict.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/cp437_glyphs.h"
#include "platform/font.h"

namespace {

constexpr int32_t W = CP437_GLYPH_WIDTH;
constexpr int32_t H = CP437_GLYPH_HEIGHT;
// This glyph has all of its 7 x 13 pixels set, so the bounds of the lit pixels equal the bounds of
// the cells and positions can be checked exactly.
constexpr uint8_t FULL_BLOCK = 0xDB;
constexpr uint32_t RED_PIXEL = 0xFF0000;

// Lets unique_ptr release the font through delete_font instead of plain delete.
struct FontDeleter {
  void operator()(Font* font) const { delete_font(font); }
};
using FontPtr = std::unique_ptr<Font, FontDeleter>;

FontPtr terminal_font() {
  // The height comes first, then the width: 13 and 7 match H and W.
  return FontPtr(create_font({13, 7, FW_DONTCARE, OEM_CHARSET, "Terminal"}));
}

// Text is passed as unsigned bytes because codes from 0x80 up, such as the full block, would be
// negative where char is signed.
const uint8_t* bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// Gives each test a fresh black canvas with the font selected and red text on a transparent
// background. The canvas gets just the raw pointer; the fixture keeps ownership of the font.
class TextTest : public testing::Test {
 protected:
  TextTest() : canvas(canvas_create(560, 430)), font(terminal_font()) {
    select_font(canvas, font.get());
    set_bk_mode(canvas, TRANSPARENT);
    set_text_color(canvas, rgb(255, 0, 0));
  }

  // The rectangle is taken by value, so a size written back by DT_CALCRECT would be lost; tests
  // that measure call draw_text themselves. The default DT_NOCLIP lets tests pass an empty
  // rectangle as a mere starting point.
  int32_t draw(const std::string& text, Rect rect, uint32_t flags = DT_NOPREFIX | DT_NOCLIP) {
    return draw_text(canvas, bytes(text), static_cast<int32_t>(text.size()), &rect, flags);
  }

  // The lit pixels of one glyph row at (x, y) as a mask, bit i = column x + i.
  uint8_t row_mask(int32_t x, int32_t y) const {
    // Bit 0 is the leftmost column, the same layout as a row of CP437_GLYPHS, so the two compare
    // directly. A full row of seven pixels gives 0x7F.
    uint8_t mask = 0;
    for (int32_t i = 0; i < W; ++i)
      if (canvas_pixel(canvas, x + i, y) != 0) mask |= static_cast<uint8_t>(1u << i);
    return mask;
  }

  // The smallest rectangle around every lit pixel.
  Rect lit_bounds() const {
    // Starts inside out so that the first lit pixel sets all four sides. If nothing is lit it
    // stays that way, and a right side of 0 is how tests recognise an empty canvas.
    Rect r{canvas.width, canvas.height, 0, 0};
    for (int32_t y = 0; y < canvas.height; ++y)
      for (int32_t x = 0; x < canvas.width; ++x)
        if (canvas_pixel(canvas, x, y) != 0) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          // One past the lit pixel, to keep the result half-open like other rectangles.
          r.right = std::max(r.right, x + 1);
          r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
  }

  Canvas canvas;
  FontPtr font;
};

TEST_F(TextTest, MeasuresTheWidestLineTimesTheNumberOfLines) {
  struct Case {
    const char* what;
    std::string text;
    int32_t columns, lines;
  };
  // For "ab\r\ncdefg\r\nh" the widest line has 5 cells and there are 3 lines, so the size is 35 x
  // 39. In "ab\n\rc" the two characters end a line each, giving "ab", an empty line and "c",
  // whereas CR LF ends just one.
  const std::array<Case, 9> cases = {{
      {"one line", "abc", 3, 1},
      {"CR LF", "ab\r\ncdefg\r\nh", 5, 3},
      {"lone LF", "abcd\nef", 4, 2},
      {"lone CR", "ab\rcdef", 4, 2},
      {"LF CR is two line ends", "ab\n\rc", 2, 3},
      {"a final line end adds no line", "abc\r\n", 3, 1},
      {"empty lines count", "a\r\n\r\n\r\nbb", 2, 4},
      {"tab and ampersand are one cell each", "a\t&&b", 5, 1},
      {"empty", "", 0, 0},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty rectangle away from the origin shows that left and top are kept and the measured
    // size is added to them, not to 0.
    Rect rect{10, 20, 10, 20};
    const int32_t height = draw_text(canvas, bytes(c.text), static_cast<int32_t>(c.text.size()),
                                     &rect, DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 10 + c.columns * W);
    EXPECT_EQ(rect.bottom, 20 + c.lines * H);
    EXPECT_EQ(height, c.lines * H);
  }
  // The canvas is shared by all the cases above, so one look at the end covers them.
  EXPECT_EQ(lit_bounds().right, 0) << "measuring draws nothing";
}

TEST_F(TextTest, SingleLineKeepsLineEndsAsGlyphs) {
  Rect rect{0, 0, 0, 0};
  const std::string text = "ab\r\ncd";
  draw_text(canvas, bytes(text), 6, &rect, DT_CALCRECT | DT_SINGLELINE);
  // CR and LF take a cell each here: six bytes make 42 pixels across on one line.
  EXPECT_EQ(rect.right, 6 * W);
  EXPECT_EQ(rect.bottom, H);
}

TEST_F(TextTest, LinesStartAtTheRectanglesLeftOneCellHeightApart) {
  const std::string text = "\xDB\r\n\xDB\n\xDB\r\xDB";
  draw(text, {3, 5, 3, 5});
  // The four blocks are separated by CR LF, LF and CR in turn. Their tops are at 5, 18, 31 and 44,
  // with no gap between them, and the last one ends at 57.
  for (int32_t line = 0; line < 4; ++line)
    for (int32_t r = 0; r < H; ++r) ASSERT_EQ(row_mask(3, 5 + line * H + r), 0x7F) << line;
  const Rect lit = lit_bounds();
  EXPECT_EQ(lit.left, 3);
  EXPECT_EQ(lit.right, 3 + W);
  EXPECT_EQ(lit.bottom, 5 + 4 * H);
}

TEST_F(TextTest, LongLinesAreCutAtTheClipsRightEdge) {
  intersect_clip_rect(canvas, 1, 42, 559, 388);
  // 100 cells are 700 pixels, wider than the surface as well as the clip.
  const std::string line(100, static_cast<char>(FULL_BLOCK));
  draw(line + "\r\n" + line, {0, 50, 559, 100});
  for (int32_t y = 50; y < 50 + 2 * H; ++y) {
    ASSERT_EQ(canvas_pixel(canvas, 0, y), 0u) << y;
    ASSERT_EQ(canvas_pixel(canvas, 1, y), RED_PIXEL) << y;
    ASSERT_EQ(canvas_pixel(canvas, 558, y), RED_PIXEL) << y;
    ASSERT_EQ(canvas_pixel(canvas, 559, y), 0u) << y;
  }
  EXPECT_EQ(lit_bounds().bottom, 50 + 2 * H) << "no wrapped remainder";
}

TEST_F(TextTest, TextOutsideTheClipIsNotDrawnAndLinesAreCutAtItsTopAndBottom) {
  intersect_clip_rect(canvas, 1, 42, 559, 388);
  std::string text;
  for (int i = 0; i < 60; ++i) text += "\xDB\xDB\r\n";
  const int32_t height = draw(text, {0, 388 - 30 * H - 5, 559, 0});
  EXPECT_EQ(height, 60 * H);
  const Rect lit = lit_bounds();
  EXPECT_EQ(lit.top, 42);
  EXPECT_EQ(lit.bottom, 388);
  // The text starts at column 0, which the clip removes; its two cells end at 14.
  EXPECT_EQ(lit.left, 1);
  EXPECT_EQ(lit.right, 2 * W);
}

TEST_F(TextTest, ATabIsDrawnAsGlyphNineNotExpanded) {
  draw("\tA&B", {0, 0, 0, 0});
  for (int32_t r = 0; r < H; ++r) {
    ASSERT_EQ(row_mask(0, r), CP437_GLYPHS[0x09][r]) << r;
    ASSERT_EQ(row_mask(W, r), CP437_GLYPHS[uint8_t{'A'}][r]) << r;
    ASSERT_EQ(row_mask(2 * W, r), CP437_GLYPHS[uint8_t{'&'}][r]) << r;
    ASSERT_EQ(row_mask(3 * W, r), CP437_GLYPHS[uint8_t{'B'}][r]) << r;
  }
  // An upper bound rather than an exact one, since a glyph need not reach the right edge of its
  // cell.
  EXPECT_LE(lit_bounds().right, 4 * W) << "nothing after the fourth cell";
}

TEST_F(TextTest, EveryByteDrawsTheGlyphOfItsOwnValue) {
  // CR and LF are left out because they would end a line instead of drawing a glyph. That leaves
  // 253 bytes, or four lines of at most 448 pixels.
  std::string all;
  for (int byte = 1; byte < 256; ++byte)
    if (byte != '\r' && byte != '\n') all += static_cast<char>(byte);
  // Split into lines of 64 cells to stay inside the surface.
  std::string text;
  for (size_t i = 0; i < all.size(); i += 64) text += all.substr(i, 64) + "\r\n";
  draw(text, {0, 0, 0, 0});
  for (size_t i = 0; i < all.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(all[i]);
    const int32_t x = static_cast<int32_t>(i % 64) * W, y = static_cast<int32_t>(i / 64) * H;
    for (int32_t r = 0; r < H; ++r)
      ASSERT_EQ(row_mask(x, y + r), CP437_GLYPHS[byte][r]) << "byte " << int{byte} << " row " << r;
  }
}

TEST_F(TextTest, CentresASingleLineBothWays) {
  struct Case {
    Rect rect;
    int32_t cells;
  };
  const std::array<Case, 3> cases = {{
      {{0, 0, 100, 20}, 3},   // (100 - 21) / 2 = 39 across, (20 - 13) / 2 = 3 down
      {{10, 50, 60, 90}, 2},  // 10 + 18, 50 + 13
      {{0, 0, 10, 10}, 4},    // wider and taller than the rectangle: starts before it
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top);
    // Wipes the previous case, whose pixels would otherwise widen the lit bounds.
    fill_rect(canvas, {0, 0, canvas.width, canvas.height}, Brush{0});
    const std::string text(static_cast<size_t>(c.cells), static_cast<char>(FULL_BLOCK));
    const int32_t width = c.cells * W;
    // Integer division rounds towards zero. In the last case (10 - 28) / 2 is -9 across and (10 -
    // 13) / 2 is -1 down, not -2, so the text ends at 19 and 12.
    const int32_t left = c.rect.left + (c.rect.right - c.rect.left - width) / 2;
    const int32_t top = c.rect.top + (c.rect.bottom - c.rect.top - H) / 2;
    draw(text, c.rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    const Rect lit = lit_bounds();
    // Text that starts before the surface is lit from column or row 0, while its far edges stay
    // where the centring puts them.
    EXPECT_EQ(lit.left, std::max(left, 0));
    EXPECT_EQ(lit.top, std::max(top, 0));
    EXPECT_EQ(lit.right, left + width);
    EXPECT_EQ(lit.bottom, top + H);
  }
}

TEST_F(TextTest, CentresVerticallyOnlyASingleLine) {
  // DT_VCENTER without DT_SINGLELINE has no effect: centred, the two lines would start at (100 -
  // 26) / 2 = 37 instead of 0.
  draw("\xDB\r\n\xDB", {0, 0, 100, 100}, DT_VCENTER | DT_NOCLIP);
  const Rect lit = lit_bounds();
  EXPECT_EQ(lit.top, 0);
  EXPECT_EQ(lit.bottom, 2 * H);
}

TEST_F(TextTest, WithoutNoClipTextStaysInsideTheRectangle) {
  const std::string text(10, static_cast<char>(FULL_BLOCK));
  // The text would need 70 x 13 pixels; without DT_NOCLIP the rectangle leaves 25 x 5 of them.
  draw(text, {5, 5, 30, 10}, DT_NOPREFIX);
  const Rect lit = lit_bounds();
  EXPECT_EQ(lit.left, 5);
  EXPECT_EQ(lit.top, 5);
  EXPECT_EQ(lit.right, 30);
  EXPECT_EQ(lit.bottom, 10);
}

TEST_F(TextTest, OpaqueModeFillsTheCellsTransparentModeLeavesThem) {
  // A blue ground tells apart the three outcomes: untouched pixels stay blue, filled cells turn
  // green and ink is red.
  fill_rect(canvas, {0, 0, 560, 430}, Brush{rgb(0, 0, 255)});
  draw(" ", {0, 0, 0, 0});
  EXPECT_EQ(canvas_pixel(canvas, 3, 6), 0x0000FFu) << "transparent";
  set_bk_mode(canvas, OPAQUE);
  canvas.bk_color = rgb(0, 255, 0);
  draw(" A", {0, 0, 0, 0});
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < 2 * W; ++x) {
      // The first cell is a space and has no ink. In the second, bit x - W of the glyph row tells
      // whether the pixel belongs to the letter.
      const bool ink = x >= W && (CP437_GLYPHS[uint8_t{'A'}][y] >> (x - W) & 1);
      ASSERT_EQ(canvas_pixel(canvas, x, y), ink ? RED_PIXEL : 0x00FF00u) << x << "," << y;
    }
  // One pixel right of the second cell and one below the first: the opaque fill ends with the
  // cells.
  EXPECT_EQ(canvas_pixel(canvas, 2 * W, 0), 0x0000FFu);
  EXPECT_EQ(canvas_pixel(canvas, 0, H), 0x0000FFu);
}

TEST_F(TextTest, DrawsNothingWithoutAFont) {
  select_font(canvas, nullptr);
  EXPECT_EQ(draw("abc", {0, 0, 100, 100}), 0);
  EXPECT_EQ(lit_bounds().right, 0);
}

}  // namespace
