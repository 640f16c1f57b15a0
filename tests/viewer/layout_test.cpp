// The window after its initialisation and its first paint: placement, the fixed drawing, the
// text measured and placed below the text area, the message results.
#include "viewer/layout.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/nfo_text.h"

namespace {

struct Centring {
  uint32_t screen;
  int32_t offset;
};

TEST(CenterOffset, HalvesTruncateBeforeTheSubtraction) {
  const Centring widths[] = {{1024, 232}, {1366, 403}, {800, 120}, {1025, 232}, {500, -30}};
  for (const Centring& c : widths) EXPECT_EQ(center_offset(560, c.screen), c.offset) << c.screen;
  const Centring heights[] = {{768, 169}, {600, 85}, {429, -1}};
  for (const Centring& c : heights) EXPECT_EQ(center_offset(430, c.screen), c.offset) << c.screen;
}

struct Screen {
  int32_t width, height;
  int32_t left, top;
};

class LayoutTest : public ViewerTest {};

TEST_F(LayoutTest, TheWindowIsCentredTopmostAndTitled) {
  const Screen screens[] = {
      {1024, 768, 232, 169}, {1366, 768, 403, 169}, {800, 600, 120, 85}, {500, 400, -30, -15}};
  for (const Screen& s : screens) {
    window_memory_set_screen(s.width, s.height);
    Window* window = window_memory_open(viewer_dialog_proc, 1, 1);
    Viewer viewer;
    viewer_message(viewer, window, WM_INITDIALOG, 0, 0);
    Rect rect{};
    get_window_rect(window, &rect);
    EXPECT_EQ(rect.left, s.left) << s.width;
    EXPECT_EQ(rect.top, s.top) << s.height;
    EXPECT_EQ(rect.right - rect.left, 560);
    EXPECT_EQ(rect.bottom - rect.top, 430);
    EXPECT_TRUE(window_memory_topmost(window));
    EXPECT_STREQ(window_memory_title(window), "...::: QELT :::...");
    window_memory_close(window);
    player_stop();
  }
}

// Whether the music played when the window was first moved.
bool playing_at_first_move = false;
int moves = 0;

void note_move(const Window*) {
  if (moves++ == 0) playing_at_first_move = wave_out_memory_is_playing();
}

TEST_F(LayoutTest, InitialisationStartsTheBuiltInMusicBeforeTheMoveAndThenTheTimer) {
  moves = 0;
  window_memory_on_move(note_move);
  open("text\r\n");
  window_memory_on_move(nullptr);
  EXPECT_EQ(moves, 1);
  EXPECT_TRUE(playing_at_first_move);
  EXPECT_TRUE(wave_out_memory_is_playing());
  EXPECT_NE(player_playing(), 0u);
  ASSERT_NE(window_memory_timer(window_, SCROLL_TIMER_ID), nullptr);
  EXPECT_EQ(viewer_.window.timer_id, SCROLL_TIMER_ID);
  EXPECT_EQ(timer_period(), 25u);
  EXPECT_EQ(viewer_.scroll.scrolling, 1u);
  EXPECT_EQ(viewer_.scroll.scroll_interval, 25);
  EXPECT_EQ(viewer_.scroll.resume_interval, 25);
}

TEST_F(LayoutTest, FrameLinesAndTextAreaInTheBackBuffer) {
  open(block_lines(40, 90));
  const Canvas& back = viewer_.window.back_dc;
  ASSERT_EQ(back.width, 560);
  ASSERT_EQ(back.height, 430);
  for (int32_t x = 0; x < 560; ++x) {
    EXPECT_EQ(canvas_pixel(back, x, 0), RED) << x;
    EXPECT_EQ(canvas_pixel(back, x, 429), RED) << x;
    EXPECT_EQ(canvas_pixel(back, x, 19), RED) << x;
    for (int32_t y : {41, 388, 410}) EXPECT_EQ(canvas_pixel(back, x, y), RED) << x << "," << y;
  }
  for (int32_t y = 0; y < 430; ++y) {
    EXPECT_EQ(canvas_pixel(back, 0, y), RED) << y;
    EXPECT_EQ(canvas_pixel(back, 559, y), RED) << y;
  }
  // Between the header line and the line above the text area, the text area itself, and the
  // band below it: black.
  for (int32_t y = 20; y < 410; ++y) {
    if (y == 41 || y == 388) continue;
    for (int32_t x = 1; x < 559; ++x) ASSERT_EQ(canvas_pixel(back, x, y), BLACK) << x << "," << y;
  }
  EXPECT_EQ(viewer_.window.text_area.left, 1);
  EXPECT_EQ(viewer_.window.text_area.top, 42);
  EXPECT_EQ(viewer_.window.text_area.right, 559);
  EXPECT_EQ(viewer_.window.text_area.bottom, 388);
  EXPECT_EQ(back.clip.left, 1);
  EXPECT_EQ(back.clip.top, 42);
  EXPECT_EQ(back.clip.right, 559);
  EXPECT_EQ(back.clip.bottom, 388);
}

// The box around the pixels that are neither black nor red within rows [top, bottom).
struct InkBox {
  int32_t left = 560, top = 430, right = -1, bottom = -1;
  bool white = false;
};

InkBox ink_in_rows(const Canvas& canvas, int32_t top, int32_t bottom) {
  InkBox box;
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = 1; x < 559; ++x) {
      const uint32_t pixel = canvas_pixel(canvas, x, y);
      if (pixel == BLACK || pixel == RED) continue;
      box.white |= pixel == WHITE;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

TEST_F(LayoutTest, HeaderCentredInItsBandAndFooterInTheBottomStrip) {
  open("");
  const Canvas& back = viewer_.window.back_dc;
  const InkBox header = ink_in_rows(back, 1, 19);
  ASSERT_TRUE(header.white);
  // Centred: the margins left and right of the ink differ by at most the difference of the
  // leading two and trailing three spaces and a pixel of rounding.
  const int32_t left_margin = header.left, right_margin = 559 - header.right;
  EXPECT_LE(std::abs(left_margin - right_margin), 12) << left_margin << " " << right_margin;
  EXPECT_GT(header.right - header.left, 400);  // the whole header fits the band's width
  const InkBox footer = ink_in_rows(back, 411, 429);
  ASSERT_TRUE(footer.white);
  EXPECT_LT(footer.left, 6);  // "Designed" starts at the left edge
  EXPECT_NEAR((footer.top + footer.bottom) / 2.0, 420, 3);
  EXPECT_NEAR((header.top + header.bottom) / 2.0, 10, 3);
}

TEST_F(LayoutTest, TextMeasuredAndPlacedJustBelowTheTextArea) {
  open("AB\r\nABCDEF\nX\rYZ\r\n");
  EXPECT_EQ(viewer_.process.text_length, 17);
  EXPECT_EQ(text_rect().left, 0);
  EXPECT_EQ(text_rect().top, 388);
  EXPECT_EQ(text_rect().right, 559);
  EXPECT_EQ(text_rect().bottom, 388 + 4 * 13);
}

TEST_F(LayoutTest, AZeroByteEndsTheText) {
  open(std::string("AB\r\nCD\0EF\r\nGH", 13));
  EXPECT_EQ(viewer_.process.text_length, 6);
  EXPECT_EQ(text_rect().bottom - text_rect().top, 2 * 13);
}

TEST_F(LayoutTest, AFileOfExactlyOnePageIsShownToItsLastByte) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::string text(page, 'A');
  for (size_t at = 80; at + 1 < page; at += 82) text[at] = '\r', text[at + 1] = '\n';
  text[page - 1] = 'Z';
  open(text);
  EXPECT_EQ(viewer_.process.nfo_size, page);
  EXPECT_EQ(static_cast<size_t>(viewer_.process.text_length), page);
  // Measuring and drawing go through every byte of it and none beyond (the sanitizer build
  // and the unmapped page after it catch a stray read).
  ticks(2 + 200);
  EXPECT_EQ(message(WM_PAINT), TRUE_RESULT);
}

TEST_F(LayoutTest, TextEndingRightBeforeAnUnreadablePageIsMeasuredAndDrawnWhole) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  auto* text = static_cast<uint8_t*>(pages);
  std::memset(text, 0xDB, page);
  for (size_t at = 80; at + 1 < page; at += 82) text[at] = '\r', text[at + 1] = '\n';
  // Any read past the text's last byte faults.
  ASSERT_EQ(mprotect(text + page, page, PROT_NONE), 0);
  EXPECT_EQ(shown_text_length(text, static_cast<uint32_t>(page)), static_cast<int32_t>(page));
  Viewer viewer;
  viewer.process.text_font = create_font(LogFont{13, 7, FW_DONTCARE, OEM_CHARSET, "Terminal"});
  viewer.process.nfo_text = text;
  viewer.process.nfo_size = static_cast<uint32_t>(page);
  viewer.process.text_length = shown_text_length(text, static_cast<uint32_t>(page));
  Window* window = window_memory_open(viewer_dialog_proc, 1, 1);
  viewer_message(viewer, window, WM_INITDIALOG, 0, 0);
  const int32_t lines = static_cast<int32_t>((page + 81) / 82);
  EXPECT_EQ(viewer.window.text_rect.bottom - viewer.window.text_rect.top, lines * 13);
  for (int i = 0; i < 2 + 346; ++i) viewer_message(viewer, window, WM_TIMER, SCROLL_TIMER_ID, 0);
  viewer_message(viewer, window, WM_PAINT, 0, 0);
  EXPECT_EQ(canvas_pixel(window_memory_screen(window), 100, 100), RED);
  window_memory_close(window);
  delete_font(viewer.process.text_font);
  munmap(pages, 2 * page);
}

// A mapping would lose its pages to the truncation (SIGBUS at the next paint) and show the new
// bytes after the rewrite; the viewer's copy keeps the text as it was read.
TEST_F(LayoutTest, TheFileShrinkingOrRewrittenLeavesTheTextAsItWas) {
  open(block_lines(40, 80));
  ticks(2 + 100);
  message(WM_PAINT);
  const std::vector<uint32_t> before = window_memory_screen(window_).pixels;
  ASSERT_EQ(truncate(nfo_path_.c_str(), 0), 0);
  message(WM_PAINT);
  EXPECT_EQ(window_memory_screen(window_).pixels, before);
  write_text(folder_, "test.nfo", std::string(40 * 82, ' '));
  message(WM_PAINT);
  EXPECT_EQ(window_memory_screen(window_).pixels, before);
  EXPECT_EQ(canvas_pixel(window_memory_screen(window_), 100, 300), RED);
}

TEST_F(LayoutTest, AnEmptyFileGivesAnEmptyTextThatStillScrolls) {
  open("");
  EXPECT_EQ(viewer_.process.nfo_text, nullptr);
  EXPECT_EQ(viewer_.process.text_length, 0);
  EXPECT_EQ(text_rect().top, 388);
  EXPECT_EQ(text_rect().bottom, 388);
  ticks(3);
  EXPECT_EQ(text_rect().top, 387);
  EXPECT_EQ(message(WM_PAINT), TRUE_RESULT);
}

TEST_F(LayoutTest, FirstPaintShowsTheWholeBackBufferWithABlackTextArea) {
  open(block_lines(40, 90));
  EXPECT_EQ(message(WM_PAINT), TRUE_RESULT);
  EXPECT_EQ(window_memory_presents(window_), 1u);
  const Canvas& screen = window_memory_screen(window_);
  EXPECT_EQ(screen.pixels, viewer_.window.back_dc.pixels);
  for (int32_t y = 42; y < 388; ++y) {
    for (int32_t x = 1; x < 559; ++x) ASSERT_EQ(canvas_pixel(screen, x, y), BLACK) << x << "," << y;
  }
}

TEST_F(LayoutTest, TextIsClippedToTheTextAreaAndDrawnRed) {
  open(block_lines(40, 90));
  ticks(2 + 20);  // the text's top edge is 20 pixels into the area
  ASSERT_EQ(text_rect().top, 368);
  message(WM_PAINT);
  const Canvas& screen = window_memory_screen(window_);
  int32_t red_in_area = 0;
  for (int32_t y = 368; y < 388; ++y) {
    for (int32_t x = 1; x < 559; ++x) red_in_area += canvas_pixel(screen, x, y) == RED;
  }
  EXPECT_GT(red_in_area, 0);
  // 90 glyphs reach past x = 559 and the text goes on below y = 388: none of it shows there.
  for (int32_t y = 389; y < 410; ++y) {
    for (int32_t x = 1; x < 559; ++x) ASSERT_EQ(canvas_pixel(screen, x, y), BLACK) << x << "," << y;
  }
  for (int32_t y = 0; y < 42; ++y) {
    if (y == 0 || y == 19 || y == 41) continue;
    EXPECT_NE(canvas_pixel(screen, 300, y), RED) << y;
  }
}

// The last line's glyphs reach the cell's last row (│, █, ▄) and the first line's its first
// (█): as the text moves, a paint that clears only the text's new rectangle leaves those rows
// behind, one per tick.
TEST_F(LayoutTest, TheMovingTextLeavesNoTrailRisingOrSinking) {
  open(block_lines(3, 10) + "\xB3 p g \xDB \xDC");
  const int32_t height = text_rect().bottom - text_rect().top;
  // Rising into the middle of the area; then up past the top, the reversal, and sinking again.
  int ticked = 0;
  for (const int until : {2 + 200, 2 + 346 + height + 100}) {
    for (; ticked < until; ++ticked) {
      ticks(1);
      message(WM_PAINT);
    }
    const std::vector<uint32_t> scrolled = window_memory_screen(window_).pixels;
    // A fresh paint at the same place: the area cleared by hand first.
    fill_rect(viewer_.window.back_dc, viewer_.window.text_area, Brush{0});
    message(WM_PAINT);
    EXPECT_EQ(scrolled, window_memory_screen(window_).pixels) << "top " << text_rect().top;
  }
  EXPECT_EQ(viewer_.scroll.scroll_step, +1) << "the second check is on the way down";
}

// Each tick's paint scrolls the pixels already shown and draws only the rows that come into
// view: after any run of ticks the window must hold what one paint of the whole window would,
// with a text taller and wider than the area whose every pixel row differs from the next.
TEST_F(LayoutTest, ScrolledPaintsShowWhatAFreshPaintWould) {
  std::string text;
  for (int line = 0; line < 60; ++line) {
    for (int column = 0; column < 85; ++column)
      text += static_cast<char>(0x21 + (line * 7 + column * 3) % 0xDE);
    text += "\r\n";
  }
  open(text);
  const int32_t height = text_rect().bottom - text_rect().top;
  ASSERT_GT(height, 2 * 346);
  // Coming in from the bottom (the paints cover only part of the area), covering it, leaving at
  // the top, and on the way down after the reversal.
  int ticked = 0;
  for (const int until : {2 + 100, 2 + 346 + 50, 2 + 346 + height + 30, 2 + 346 + height + 300}) {
    for (; ticked < until; ++ticked) {
      ticks(1);
      message(WM_PAINT);
    }
    const std::vector<uint32_t> scrolled = window_memory_screen(window_).pixels;
    message(WM_PAINT);  // nothing asked for it: the whole window, drawn anew
    EXPECT_EQ(scrolled, window_memory_screen(window_).pixels) << "top " << text_rect().top;
  }
  EXPECT_EQ(viewer_.scroll.scroll_step, +1) << "the last check is on the way down";
}

TEST_F(LayoutTest, ColourMessageGivesTheBlackBrushAndOthersAreLeftUnhandled) {
  open("x");
  EXPECT_EQ(message(WM_CTLCOLORDLG), reinterpret_cast<intptr_t>(&viewer_.process.black_brush));
  EXPECT_EQ(viewer_.process.black_brush.color, 0u);
  const uint32_t unhandled[] = {WM_COMMAND,
                                0x0020 /* WM_SETCURSOR */,
                                0x0215 /* WM_CAPTURECHANGED */,
                                0x0104 /* WM_SYSKEYDOWN */,
                                0x0101 /* WM_KEYUP */,
                                0x01FF,
                                0x0014 /* WM_ERASEBKGND */};
  for (uint32_t m : unhandled) EXPECT_EQ(message(m), FALSE_RESULT) << std::hex << m;
}

TEST_F(LayoutTest, CloseStopsTheTimerAndEndsTheDialog) {
  open("x");
  EXPECT_EQ(message(WM_CLOSE), TRUE_RESULT);
  intptr_t result = -1;
  EXPECT_TRUE(window_memory_ended(window_, &result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(window_memory_timer(window_, SCROLL_TIMER_ID), nullptr);
  EXPECT_TRUE(viewer_.window.back_dc.pixels.empty());
}

}  // namespace
