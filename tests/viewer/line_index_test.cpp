// The line index against the drawing call it stands in for: the same line breaks, and a paint
// of only the visible lines that shows exactly what the whole text drawn and clipped shows.
#include "viewer/line_index.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/layout.h"

namespace {

const uint8_t* bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// Lines of varied length ending in turn with CR LF, a lone CR, a lone LF, and LF CR (two ends).
std::string mixed_lines(int count) {
  const char* ends[] = {"\r\n", "\r", "\n", "\n\r"};
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += std::string(static_cast<size_t>(i % 23), static_cast<char>('\xB0' + i % 4));
    text += i % 7 == 0 ? "" : "p|g";
    text += ends[i % 4];
  }
  return text + "last line, no end";
}

TEST(LineIndex, BreaksLinesWhereTheDrawingCallDoes) {
  Font* font = create_font(TEXT_FONT);
  Canvas canvas = canvas_create(1, 1);
  select_font(canvas, font);
  const std::string texts[] = {"",
                               "x",
                               "\r\n",
                               "a\r\n",
                               "a\rb\nc\r\nd",
                               "\n\n\r\r\n",
                               "a\r",
                               mixed_lines(100),
                               mixed_lines(64) + "\r\n"};
  for (const std::string& text : texts) {
    const auto length = static_cast<int32_t>(text.size());
    Rect measured{0, 0, 0, 0};
    draw_text(canvas, bytes(text), length, &measured, MEASURE_FLAGS);
    const LineIndex index = index_lines(bytes(text), length);
    EXPECT_EQ(index.lines * 13, measured.bottom) << text;
    // Each mark starts a line: the bytes before it measure as exactly that many lines.
    for (size_t k = 0; k < index.marks.size(); ++k) {
      Rect before{0, 0, 0, 0};
      draw_text(canvas, bytes(text), static_cast<int32_t>(index.marks[k]), &before, MEASURE_FLAGS);
      EXPECT_EQ(before.bottom, static_cast<int32_t>(k) * LINES_PER_MARK * 13) << k;
    }
  }
  delete_font(font);
}

TEST(LineIndex, VisibleLinesCoverTheRowsAskedFor) {
  const std::string text = mixed_lines(200);
  const LineIndex index = index_lines(bytes(text), static_cast<int32_t>(text.size()));
  struct Case {
    int64_t top;
    int64_t first_line;  // widened to a mark
    bool empty;
  };
  // Wholly below the area; just in; lines 40 and 63 at the top (mark 32); line 64 (mark 64);
  // the text's end at the area's top; far above.
  const Case cases[] = {{388, 0, true},
                        {387, 0, false},
                        {42, 0, false},
                        {42 - 13 * 40, 32, false},
                        {42 - 13 * 64 + 1, 32, false},
                        {42 - 13 * 64, 64, false},
                        {42 - 13 * index.lines, 0, true},
                        {-(int64_t{1} << 40), 0, true}};
  for (const Case& c : cases) {
    const LineSpan span = visible_lines(index, c.top, 13, 42, 388);
    EXPECT_EQ(span.length == 0, c.empty) << c.top;
    if (c.empty) continue;
    EXPECT_EQ(span.first_line, c.first_line) << c.top;
    EXPECT_EQ(span.begin,
              static_cast<int32_t>(index.marks[static_cast<size_t>(c.first_line / 32)]));
    // Its lines reach down past the area's bottom, or to the text's end.
    const int64_t shown_lines = (388 - c.top + 12) / 13;
    const int64_t end_line =
        span.first_line + index_lines(bytes(text) + span.begin, span.length).lines;
    EXPECT_TRUE(end_line >= shown_lines || span.begin + span.length == index.length) << c.top;
  }
}

class VisiblePaintTest : public ViewerTest {};

TEST_F(VisiblePaintTest, PaintingTheVisibleLinesShowsWhatTheWholeTextShows) {
  const std::string text = mixed_lines(300);
  open(text);
  Canvas whole = canvas_create(560, 430);
  intersect_clip_rect(whole, 1, 42, 559, 388);
  select_font(whole, viewer_.process.text_font);
  set_bk_mode(whole, TRANSPARENT);
  set_text_color(whole, rgb(255, 0, 0));
  const int32_t height = text_rect().bottom - text_rect().top;
  for (int step = 0; step < 2 + 346 + height; step += 37) {
    message(WM_PAINT);
    fill_rect(whole, Rect{1, 42, 559, 388}, Brush{0});
    Rect at = text_rect();
    draw_text(whole, bytes(text), static_cast<int32_t>(text.size()), &at, TEXT_FLAGS);
    for (int32_t y = 42; y < 388; ++y) {
      for (int32_t x = 1; x < 559; ++x) {
        ASSERT_EQ(canvas_pixel(window_memory_screen(window_), x, y), canvas_pixel(whole, x, y))
            << "top " << text_rect().top << " at " << x << "," << y;
      }
    }
    ticks(37);
  }
}

}  // namespace
