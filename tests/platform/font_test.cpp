#include "platform/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/font_raster.h"

namespace {

constexpr int32_t W = CP437_GLYPH_WIDTH;
constexpr int32_t H = CP437_GLYPH_HEIGHT;
constexpr char HEADER[] =
    "  Vantorell 2010 : Pelnor     |     +  FAST     |     -   SLOW     |     P  PAUSE     |"
    "     X  EXIT   ";
constexpr int32_t HEADER_LENGTH = sizeof HEADER - 1;

struct FontDeleter {
  void operator()(Font* font) const { delete_font(font); }
};
using FontPtr = std::unique_ptr<Font, FontDeleter>;

FontPtr make_font(int32_t height, int32_t width, int32_t weight, uint8_t char_set,
                  const char* face) {
  LogFont description{height, width, weight, char_set, {}};
  std::snprintf(description.face_name, sizeof description.face_name, "%s", face);
  return FontPtr(create_font(description));
}

FontPtr header_font() {
  return make_font(13, 0, FW_NORMAL, ANSI_CHARSET, "Verdana");
}
FontPtr terminal_font() {
  return make_font(13, 7, FW_DONTCARE, OEM_CHARSET, "Terminal");
}

// Draws `rows` (one string per text line) in the built-in font and returns the canvas.
Canvas draw_cells(const std::string& text) {
  static const FontPtr font = terminal_font();
  Canvas canvas = canvas_create(8 * W, 4 * H);
  select_font(canvas, font.get());
  set_bk_mode(canvas, TRANSPARENT);
  set_text_color(canvas, rgb(255, 255, 255));
  Rect rect{0, 0, 0, 0};
  draw_text(canvas, reinterpret_cast<const uint8_t*>(text.data()),
            static_cast<int32_t>(text.size()), &rect, DT_NOPREFIX | DT_NOCLIP);
  return canvas;
}

bool lit(const Canvas& canvas, int32_t x, int32_t y) {
  return canvas_pixel(canvas, x, y) != 0;
}

TEST(TerminalFont, IsTheBuiltInSevenByThirteenCellFont) {
  const FontPtr font = terminal_font();
  EXPECT_EQ(font->source, "built-in");
  EXPECT_EQ(font_line_height(*font), 13);
  const uint8_t line[80] = {};
  EXPECT_EQ(font_text_width(*font, line, 80), 560);
}

TEST(TerminalFont, BoxLinesJoinAcrossNeighbouringCells) {
  // Every pair that art puts side by side: the pixels on the shared edge match, so a line
  // leaving one cell enters the next, and the line is there at all.
  struct Pair {
    uint8_t first, second;
  };
  const std::array<Pair, 12> across = {{{0xC4, 0xC4},
                                        {0xCD, 0xCD},
                                        {0xDA, 0xC4},
                                        {0xC4, 0xBF},
                                        {0xC9, 0xCD},
                                        {0xCD, 0xBB},
                                        {0xC3, 0xC4},
                                        {0xCC, 0xCD},
                                        {0xC4, 0xB4},
                                        {0xCD, 0xB9},
                                        {0xD5, 0xCD},
                                        {0xC4, 0xC5}}};
  for (const Pair& p : across) {
    SCOPED_TRACE(testing::Message() << std::hex << int{p.first} << " " << int{p.second});
    const Canvas c =
        draw_cells(std::string{static_cast<char>(p.first), static_cast<char>(p.second)});
    int32_t joined_rows = 0;
    for (int32_t y = 0; y < H; ++y) {
      EXPECT_EQ(lit(c, W - 1, y), lit(c, W, y)) << "row " << y;
      joined_rows += lit(c, W - 1, y) && lit(c, W, y);
    }
    EXPECT_GT(joined_rows, 0);
  }
  const std::array<Pair, 10> down = {{{0xB3, 0xB3},
                                      {0xBA, 0xBA},
                                      {0xC9, 0xBA},
                                      {0xBA, 0xC8},
                                      {0xDA, 0xB3},
                                      {0xB3, 0xC0},
                                      {0xC2, 0xB3},
                                      {0xB3, 0xC5},
                                      {0xD1, 0xB3},
                                      {0xBA, 0xCE}}};
  for (const Pair& p : down) {
    SCOPED_TRACE(testing::Message() << std::hex << int{p.first} << " over " << int{p.second});
    const Canvas c =
        draw_cells(std::string{static_cast<char>(p.first), '\n', static_cast<char>(p.second)});
    int32_t joined_columns = 0;
    for (int32_t x = 0; x < W; ++x) {
      EXPECT_EQ(lit(c, x, H - 1), lit(c, x, H)) << "column " << x;
      joined_columns += lit(c, x, H - 1) && lit(c, x, H);
    }
    EXPECT_GT(joined_columns, 0);
  }
}

TEST(TerminalFont, LinesRunThroughWholeCellsWithoutGaps) {
  const Canvas horizontal = draw_cells("\xC4\xC4");
  const Canvas vertical = draw_cells("\xB3\r\n\xB3");
  const Canvas block = draw_cells("\xDB");
  int32_t line_row = -1, line_column = -1;
  for (int32_t y = 0; y < H; ++y)
    if (lit(horizontal, 0, y)) line_row = y;
  for (int32_t x = 0; x < W; ++x)
    if (lit(vertical, x, 0)) line_column = x;
  ASSERT_GE(line_row, 0);
  ASSERT_GE(line_column, 0);
  for (int32_t x = 0; x < 2 * W; ++x) EXPECT_TRUE(lit(horizontal, x, line_row)) << x;
  for (int32_t y = 0; y < 2 * H; ++y) EXPECT_TRUE(lit(vertical, line_column, y)) << y;
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) EXPECT_TRUE(lit(block, x, y)) << x << "," << y;
}

TEST(TerminalFont, HalfBlocksSplitTheCellBetweenThem) {
  for (const auto& [first, second] : {std::pair{0xDF, 0xDC}, std::pair{0xDD, 0xDE}}) {
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) {
        const bool a = CP437_GLYPHS[first][y] >> x & 1, b = CP437_GLYPHS[second][y] >> x & 1;
        ASSERT_NE(a, b) << std::hex << first << "/" << second << " at " << x << "," << y;
      }
  }
}

TEST(TerminalFont, AccentedAndGreekLettersAreTheirOwnGlyphs) {
  // The high half is CP437, not Latin-1 or a copy of the low half.
  struct Pair {
    uint8_t byte, plain;
  };
  for (const Pair& p : std::array<Pair, 6>{
           {{0x80, 'C'}, {0x81, 'u'}, {0x82, 'e'}, {0x8E, 'A'}, {0xE1, 'B'}, {0xE4, 'E'}}}) {
    const bool same =
        std::equal(CP437_GLYPHS[p.byte], CP437_GLYPHS[p.byte] + H, CP437_GLYPHS[p.plain]);
    EXPECT_FALSE(same) << std::hex << int{p.byte};
  }
  // Latin-1 0xE9 is é, CP437 0x82 is é: a converted byte would draw 0xE9's glyph (Θ) there.
  EXPECT_FALSE(std::equal(CP437_GLYPHS[0x82], CP437_GLYPHS[0x82] + H, CP437_GLYPHS[0xE9]));
}

TEST(HeaderFont, IsAnOutlineFontWithTheRequestedCellHeight) {
  const FontPtr font = header_font();
  EXPECT_NE(font->source, "built-in") << "fontconfig found no Verdana and no DejaVu Sans";
  EXPECT_EQ(font_line_height(*font), 13);
}

TEST(HeaderFont, TheHeaderTextFitsTheWindowAsVerdanaDoes) {
  // Verdana in a 13-pixel cell draws the header about 509 to 525 pixels wide.
  const FontPtr font = header_font();
  const int32_t width =
      font_text_width(*font, reinterpret_cast<const uint8_t*>(HEADER), HEADER_LENGTH);
  EXPECT_GE(width, 480);
  EXPECT_LE(width, 525);
}

TEST(HeaderFont, BlendsAntiAliasedEdgesOverTheBackground) {
  const FontPtr font = header_font();
  Canvas canvas = canvas_create(560, 20);
  select_font(canvas, font.get());
  set_bk_mode(canvas, TRANSPARENT);
  set_text_color(canvas, rgb(255, 255, 255));
  Rect rect{0, 0, 560, 20};
  draw_text(canvas, reinterpret_cast<const uint8_t*>(HEADER), HEADER_LENGTH, &rect,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  int32_t full = 0, partial = 0, left = 560, right = 0;
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 560; ++x) {
      const uint32_t p = canvas_pixel(canvas, x, y);
      if (p == 0) continue;
      EXPECT_EQ(p & 0xFF, p >> 16 & 0xFF) << "white blended over black stays grey";
      (p == 0xFFFFFF ? full : partial) += 1;
      left = std::min(left, x);
      right = std::max(right, x + 1);
    }
  EXPECT_GT(full, 0);
  EXPECT_GT(partial, 0);
  // Centred: the ink's margins differ only by the leading and trailing spaces' widths.
  const int32_t width =
      font_text_width(*font, reinterpret_cast<const uint8_t*>(HEADER), HEADER_LENGTH);
  EXPECT_GE(left, (560 - width) / 2);
  EXPECT_LE(right, (560 + width + 1) / 2);
}

TEST(HeaderFont, AnAbsentFaceFallsBackToAFontThatDraws) {
  const FontPtr font = make_font(13, 0, FW_NORMAL, ANSI_CHARSET, "No Such Face At All");
  ASSERT_NE(font, nullptr);
  EXPECT_NE(font->source.find("DejaVuSans"), std::string::npos) << font->source;
  EXPECT_GT(font_text_width(*font, reinterpret_cast<const uint8_t*>("A"), 1), 0);
}

TEST(HeaderFont, AnUnreadableFontFileGivesNoFont) {
  EXPECT_EQ(outline_font_from_file("/nonexistent/font.ttf", {13, 0, FW_NORMAL, ANSI_CHARSET, {}}),
            nullptr);
  const std::string not_a_font = testing::TempDir() + "not_a_font.ttf";
  std::ofstream(not_a_font) << "plain text";
  EXPECT_EQ(outline_font_from_file(not_a_font.c_str(), {13, 0, FW_NORMAL, ANSI_CHARSET, {}}),
            nullptr);
}

// With no outline font at all the header is drawn in the built-in glyphs spaced by their own
// width: in 7-pixel cells its 102 characters would be 714 pixels wide, and "Vantorell" and
// "X  EXIT" would fall outside the 560-pixel window. Drawn centred, its ink stays inside the
// frame.
// Run with no system fonts: the header font is the built-in glyphs, and the header drawn centred
// in the band keeps its ink inside the frame, with even margins.
bool built_in_header_fits_the_band() {
  const FontPtr font = header_font();
  const auto* text = reinterpret_cast<const uint8_t*>(HEADER);
  const int32_t width = font_text_width(*font, text, HEADER_LENGTH);
  Canvas canvas = canvas_create(560, 20);
  select_font(canvas, font.get());
  set_bk_mode(canvas, TRANSPARENT);
  set_text_color(canvas, rgb(255, 255, 255));
  Rect rect{0, 0, 560, 20};
  draw_text(canvas, text, HEADER_LENGTH, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  int32_t left = 560, right = 0;
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 560; ++x) {
      if (canvas_pixel(canvas, x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
    }
  }
  const bool built_in = font->source.rfind("built-in", 0) == 0;
  const bool fits = width <= 540 && left >= 10 && right <= 550;
  // Centred: the margins differ by no more than the leading and trailing spaces do.
  const bool centred = std::abs(left - (560 - right)) <= 6;
  return built_in && fits && centred && font_line_height(*font) == 13;
}

// In 7-pixel cells the header's 102 characters would be 714 pixels wide, and "Vantorell" and
// "X  EXIT" would fall outside the 560-pixel window.
TEST(HeaderFontDeathTest, WithNoSystemFontsTheBuiltInGlyphsDrawTheHeaderWithinTheBand) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string config = testing::TempDir() + "no_fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  EXPECT_EXIT(
      {
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        std::exit(built_in_header_fits_the_band() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
