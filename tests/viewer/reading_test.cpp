// Reading by hand on the in-memory window: the keys and the wheel move the text within its
// reading range and pause the scroll, P scrolls on from there, wide texts move sideways, Ctrl+C
// copies.
#include "viewer/reading.h"

#include <string>

#include "tests/viewer/viewer_fixture.h"
#include "viewer/scrolling.h"

namespace {

// `lines` lines of `columns` characters each.
std::string text_of(int lines, int columns) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += std::string(static_cast<size_t>(columns), 'a') + "\r\n";
  return text;
}

uintptr_t wheel(int notches, uintptr_t keys = 0) {
  return static_cast<uintptr_t>(static_cast<uint16_t>(notches * WHEEL_DELTA)) << 16 | keys;
}

class ReadingTest : public ViewerTest {
 protected:
  void TearDown() override {
    window_memory_set_keys_held(false, false);
    ViewerTest::TearDown();
  }
};

TEST_F(ReadingTest, KeysAndWheelMoveTheTextWithinItsStartAndEnd) {
  open(text_of(60, 10));  // 780 pixels high: its end at the area's bottom puts its top at -392
  ticks(2 + 100);
  ASSERT_EQ(text_rect().top, 288);
  const struct {
    uint32_t message;
    uintptr_t wparam;
    int32_t top;
  } steps[] = {
      {WM_KEYDOWN, VK_DOWN, 42},      // from below the area: into the reading range, its start
      {WM_KEYDOWN, VK_DOWN, 29},      // a line
      {WM_KEYDOWN, VK_UP, 42},        // back
      {WM_KEYDOWN, VK_UP, 42},        // not past the start
      {WM_KEYDOWN, VK_NEXT, -283},    // a page: 25 lines of the 26 in sight
      {WM_KEYDOWN, VK_PRIOR, 42},     // and back
      {WM_KEYDOWN, VK_END, -392},     // the end at the area's bottom
      {WM_KEYDOWN, VK_NEXT, -392},    // not past it
      {WM_KEYDOWN, VK_HOME, 42},      // the start at the area's top
      {WM_MOUSEWHEEL, wheel(-1), 3},  // towards the user: three lines on
      {WM_MOUSEWHEEL, wheel(2), 42},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(message(step.message, step.wparam), TRUE_RESULT);
    EXPECT_EQ(text_rect().top, step.top) << std::hex << step.message << " " << step.wparam;
    EXPECT_EQ(text_rect().bottom - text_rect().top, 780);
    EXPECT_EQ(viewer_.scroll.scrolling, 0u);
    EXPECT_TRUE(window_memory_paint_pending(window_));
  }
}

TEST_F(ReadingTest, TextMovedBeforeTheFirstTickIsRed) {
  open(text_of(60, 10));
  message(WM_KEYDOWN, VK_HOME);
  message(WM_PAINT);
  const Canvas& screen = window_memory_screen(window_);
  int red = 0, white = 0;
  for (int32_t y = 42; y < 388; ++y)
    for (int32_t x = 1; x < 559; ++x) {
      red += canvas_pixel(screen, x, y) == RED;
      white += canvas_pixel(screen, x, y) == WHITE;
    }
  EXPECT_GT(red, 1000);
  EXPECT_EQ(white, 0);
}

TEST_F(ReadingTest, AShortTextStaysAtTheTop) {
  open(text_of(3, 10));
  for (uintptr_t key : {VK_END, VK_NEXT, VK_DOWN, VK_UP, VK_HOME}) {
    message(WM_KEYDOWN, key);
    EXPECT_EQ(text_rect().top, 42) << key;
  }
}

TEST_F(ReadingTest, MovingByHandPausesAndPResumesFromWhereTheTextStands) {
  open(text_of(60, 10));
  message(WM_KEYDOWN, VK_OEM_PLUS);  // scrolling at 20 ms
  ticks(2 + 100);
  message(WM_KEYDOWN, VK_HOME);
  EXPECT_EQ(viewer_.scroll.scrolling, 0u);
  EXPECT_EQ(timer_period(), static_cast<uint32_t>(PAUSE_INTERVAL));
  message(WM_KEYDOWN, VK_DOWN);  // paused already: stays paused
  EXPECT_EQ(viewer_.scroll.scrolling, 0u);
  message(WM_KEYDOWN, VK_P);
  EXPECT_EQ(viewer_.scroll.scrolling, 1u);
  EXPECT_EQ(timer_period(), 20u);
  ticks(1);
  EXPECT_EQ(text_rect().top, 28);  // rising on from 29
}

TEST_F(ReadingTest, AWideTextMovesSideways) {
  open(text_of(5, 100));  // 700 pixels wide: 141 more than the area's right edge
  const struct {
    uint32_t message;
    uintptr_t wparam;
    int32_t left;
  } steps[] = {
      {WM_KEYDOWN, VK_LEFT, 0},                     // not before the first column
      {WM_KEYDOWN, VK_RIGHT, -7},                   // a column
      {WM_MOUSEWHEEL, wheel(-1, MK_SHIFT), -28},    // Shift+wheel: three columns
      {WM_MOUSEHWHEEL, wheel(1), -49},              // a sideways wheel to the right
      {WM_MOUSEWHEEL, wheel(-20, MK_SHIFT), -141},  // not past the last column
      {WM_KEYDOWN, VK_RIGHT, -141},
      {WM_KEYDOWN, VK_LEFT, -134},
  };
  for (const auto& step : steps) {
    message(step.message, step.wparam);
    EXPECT_EQ(text_rect().left, step.left) << std::hex << step.message << " " << step.wparam;
  }
  EXPECT_EQ(text_rect().top, 388);  // sideways leaves the height alone
}

TEST_F(ReadingTest, ANarrowTextDoesNotMoveSideways) {
  open(text_of(5, 80));
  message(WM_KEYDOWN, VK_RIGHT);
  message(WM_MOUSEWHEEL, wheel(-1, MK_SHIFT));
  EXPECT_EQ(text_rect().left, 0);
}

TEST_F(ReadingTest, CtrlCCopiesTheWholeTextAsUtf8) {
  open("\xEF\xBB\xBF\xE2\x95\x94 \xE2\x82\xAC 5\r\nline two\r\n");  // UTF-8: a corner and the euro
  message(WM_KEYDOWN, VK_C);
  EXPECT_STREQ(window_memory_clipboard(), "") << "C alone copies nothing";
  window_memory_set_keys_held(false, true);
  message(WM_KEYDOWN, VK_C);
  // The euro sign has no CP437 glyph; the copy keeps it, without the byte-order mark.
  EXPECT_STREQ(window_memory_clipboard(), "\u2554 \u20AC 5\r\nline two\r\n");
}

TEST_F(ReadingTest, CtrlCCopiesCp437AsTheCharactersItsGlyphsShow) {
  open("\xC9\xCD\xBB \xDB\xB2 caf\x82\r\n");
  window_memory_set_keys_held(false, true);
  message(WM_KEYDOWN, VK_C);
  EXPECT_STREQ(window_memory_clipboard(), "\u2554\u2550\u2557 \u2588\u2593 caf\u00E9\r\n");
  EXPECT_EQ(viewer_.scroll.scrolling, 1u) << "copying leaves the scroll alone";
}

}  // namespace
