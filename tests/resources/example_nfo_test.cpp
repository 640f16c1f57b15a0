// The example NFO shipped with the viewer is a well-formed NFO: CP437 text, CR LF line ends,
// no line wider than the window, taller than the text area so that it scrolls through it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/font.h"

namespace {

constexpr int32_t WINDOW_WIDTH = 560;
constexpr int32_t TEXT_AREA_HEIGHT = 346;

// Binary mode keeps each CR and LF as stored. A file that can't be opened gives an empty vector,
// which the first test asserts against.
std::vector<uint8_t> example_nfo() {
  std::ifstream in(VANTORELL_EXAMPLE_NFO, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ExampleNfo, HasCrLfLinesOfAtMostEightyColumns) {
  const std::vector<uint8_t> text = example_nfo();
  ASSERT_FALSE(text.empty()) << VANTORELL_EXAMPLE_NFO;
  // CP437 uses one byte per character, so counting bytes counts columns.
  size_t line = 1, column = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    ASSERT_NE(text[i], 0) << "a zero byte would end the shown text at line " << line;
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "lone CR on line " << line;
      // Steps over the LF of the pair, so an LF that reaches the check below had no CR before it.
      ++i;
      ++line;
      column = 0;
      continue;
    }
    ASSERT_NE(text[i], '\n') << "lone LF on line " << line;
    ASSERT_NE(text[i], '\t') << "tab on line " << line;
    // Counts before comparing: the 80th character passes and the 81st fails.
    ASSERT_LE(++column, 80u) << "line " << line;
  }
}

TEST(ExampleNfo, ScrollsThroughTheTextAreaAndFitsTheWindow) {
  const std::vector<uint8_t> text = example_nfo();
  Font* font = create_font({13, 7, FW_DONTCARE, OEM_CHARSET, "Terminal"});
  // DT_CALCRECT asks for the text to be measured, not drawn, so a single pixel is enough.
  Canvas canvas = canvas_create(1, 1);
  select_font(canvas, font);
  Rect rect{0, 0, 0, 0};
  draw_text(canvas, text.data(), static_cast<int32_t>(text.size()), &rect,
            DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP);
  delete_font(font);
  // The rectangle starts at 0, 0, so right and bottom are the text's width and height.
  EXPECT_LE(rect.right, WINDOW_WIDTH);
  EXPECT_GT(rect.bottom, TEXT_AREA_HEIGHT);
}

TEST(ExampleNfo, TellsHowToRunTheProgramAndItsKeys) {
  const std::vector<uint8_t> bytes = example_nfo();
  const std::string text(bytes.begin(), bytes.end());
  // The search is exact, including upper and lower case.
  for (const char* needle : {"vantorell [FILE]", "vantorell --music MODULE.xm [FILE]",
                             "scroll faster", "scroll slower", "pause", "exit", "drag"})
    EXPECT_NE(text.find(needle), std::string::npos) << needle;
}

}  // namespace
