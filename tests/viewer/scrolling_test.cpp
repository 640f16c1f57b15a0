// The scrolling state machine and the keys, message by message on the test window.
#include "viewer/scrolling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/viewer/viewer_fixture.h"

namespace {

constexpr int32_t AREA_TOP = 42;
constexpr int32_t AREA_BOTTOM = 388;
constexpr int32_t AREA_HEIGHT = AREA_BOTTOM - AREA_TOP;  // 346

class ScrollingTest : public ViewerTest {
 protected:
  // From the state after the first two ticks, runs one whole cycle and checks its path: the
  // highest and lowest top edge, and that the state comes back after 2 x (346 + h) ticks and
  // not sooner.
  void expect_full_cycle(int32_t height) {
    ticks(2);
    const int32_t cycle = 2 * (AREA_HEIGHT + height);
    int32_t highest = AREA_BOTTOM, lowest = AREA_BOTTOM;
    for (int32_t tick = 1; tick <= cycle; ++tick) {
      ticks(1);
      highest = std::min(highest, text_rect().top);
      lowest = std::max(lowest, text_rect().top);
      ASSERT_EQ(text_rect().bottom - text_rect().top, height);
      const bool back_at_start = text_rect().top == AREA_BOTTOM && viewer_.scroll.scroll_step == -1;
      if (tick < cycle) {
        ASSERT_FALSE(back_at_start) << "tick " << tick;
      }
    }
    EXPECT_EQ(text_rect().top, AREA_BOTTOM);
    EXPECT_EQ(viewer_.scroll.scroll_step, -1);
    EXPECT_EQ(highest, AREA_TOP - height);  // its bottom edge reached the area's top
    EXPECT_EQ(lowest, AREA_BOTTOM);         // its top edge reached the area's bottom
  }
  void keys(uintptr_t key, int count) {
    for (int i = 0; i < count; ++i) EXPECT_EQ(message(WM_KEYDOWN, key), TRUE_RESULT);
  }
};

TEST_F(ScrollingTest, FirstTickSinksAndReversesSecondReturnsThenTheTextRises) {
  open(block_lines(3, 10));
  message(WM_PAINT);  // the placement's own paint
  EXPECT_EQ(viewer_.window.back_dc.text_color, rgb(255, 255, 255));
  ticks(1);
  EXPECT_EQ(text_rect().top, 389);
  EXPECT_EQ(viewer_.scroll.scroll_step, -1);
  EXPECT_EQ(viewer_.window.back_dc.text_color, TEXT_COLOR);
  EXPECT_FALSE(window_memory_paint_pending(window_)) << "nothing that shows has changed";
  ticks(1);
  EXPECT_EQ(text_rect().top, 388);
  EXPECT_EQ(viewer_.scroll.scroll_step, -1);
  EXPECT_FALSE(window_memory_paint_pending(window_));
  ticks(1);
  EXPECT_EQ(text_rect().top, 387);
  EXPECT_EQ(text_rect().bottom, 387 + 3 * 13);
  EXPECT_TRUE(window_memory_paint_pending(window_));
}

// A tick asks for the part of the area the text covered before or covers now, and a paint
// shows exactly that part; what it shows is what a paint of the whole window would show.
TEST_F(ScrollingTest, ATickRepaintsOnlyWhatTheMoveChanged) {
  open(block_lines(3, 10));
  message(WM_PAINT);
  struct Case {
    int ticks;   // more ticks, each painted
    Rect shown;  // what the last paint showed
  };
  const Case cases[] = {
      {3, {1, 387, 559, 388}},             // rising in: its first row
      {100, {1, 287, 559, 288 + 3 * 13}},  // inside: the new top row to the old bottom row
      {284, {1, 42, 559, 43}},             // leaving at the top: its last row
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.ticks; ++i) {
      ticks(1);
      if (window_memory_paint_pending(window_)) message(WM_PAINT);
    }
    const Rect shown = window_memory_last_present(window_);
    EXPECT_EQ(shown.left, c.shown.left);
    EXPECT_EQ(shown.top, c.shown.top) << c.ticks;
    EXPECT_EQ(shown.right, c.shown.right);
    EXPECT_EQ(shown.bottom, c.shown.bottom) << c.ticks;
    const std::vector<uint32_t> screen = window_memory_screen(window_).pixels;
    invalidate_rect(window_, nullptr, false);
    message(WM_PAINT);
    EXPECT_EQ(screen, window_memory_screen(window_).pixels) << c.ticks;
  }
  // Its bottom edge reached the area's top: it turns, and sinks back in at once.
  ticks(1);
  EXPECT_EQ(text_rect().top, 4);
  EXPECT_TRUE(window_memory_paint_pending(window_));
}

// Where the screen moves the window's own pixels, a tick inside the text sends only the row
// that comes into view, and the screen shows what a paint of the whole window would: after many
// such ticks, across both turns, and after the screen stopped moving pixels (another window
// over ours) while the surface was still behind it.
TEST_F(ScrollingTest, WhereTheScreenMovesItsPixelsATickSendsOnlyTheNewRow) {
  window_memory_set_screen_scrolls(true);
  std::string text;  // 40 lines, each its own, 520 px: longer than the area
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + " \xB3 p g \xDB \xDC \xB1\r\n";
  open(text);
  message(WM_PAINT);
  struct Case {
    int moving_ticks;   // more ticks, each painted, the screen moving pixels
    int still_ticks;    // then more, the screen moving none
    Rect last_present;  // what the last tick's paint sent
  };
  const Case cases[] = {
      {30, 0, {1, 387, 559, 388}},        // rising in (top 360): the bottom row
      {300, 0, {1, 387, 559, 388}},       // inside (top 60)
      {538 + 28, 0, {1, 42, 559, 43}},    // turned at top -478, sinking (bottom 70): the top row
      {100, 100, {1, 42, 559, 270}},      // stopped moving pixels at bottom 170: all it covers
      {100, 0, {1, 42, 559, 43}},         // moving again (bottom 370)
      {538 + 50, 0, {1, 387, 559, 388}},  // turned at top 388, rising in again (top 338)
  };
  for (const Case& c : cases) {
    for (const bool moving : {true, false}) {
      window_memory_set_screen_scrolls(moving);
      for (int i = 0; i < (moving ? c.moving_ticks : c.still_ticks); ++i) {
        ticks(1);
        if (window_memory_paint_pending(window_)) message(WM_PAINT);
      }
    }
    const Rect sent = window_memory_last_present(window_);
    EXPECT_EQ(sent.left, c.last_present.left) << c.moving_ticks;
    EXPECT_EQ(sent.top, c.last_present.top) << c.moving_ticks;
    EXPECT_EQ(sent.right, c.last_present.right) << c.moving_ticks;
    EXPECT_EQ(sent.bottom, c.last_present.bottom) << c.moving_ticks;
    const std::vector<uint32_t> screen = window_memory_screen(window_).pixels;
    invalidate_rect(window_, nullptr, false);
    message(WM_PAINT);
    EXPECT_EQ(screen, window_memory_screen(window_).pixels) << c.moving_ticks;
  }
}

TEST_F(ScrollingTest, ALongTextTakesTwiceAreaPlusHeightTicksPerCycle) {
  open(block_lines(60, 80));
  expect_full_cycle(60 * 13);
}

TEST_F(ScrollingTest, AShortTextStillTravelsTheWholePath) {
  open("one line");
  expect_full_cycle(13);
}

TEST_F(ScrollingTest, PlusStopsAtFiveAndMinusAtFiftyWithoutReArming) {
  open("x");
  const uint32_t arms_at_start = timer_arms();
  keys(VK_ADD, 2);
  keys(VK_OEM_PLUS, 2);
  EXPECT_EQ(viewer_.scroll.scroll_interval, 5);
  EXPECT_EQ(viewer_.scroll.resume_interval, 5);
  EXPECT_EQ(timer_period(), 5u);
  EXPECT_EQ(timer_arms(), arms_at_start + 4);
  keys(VK_ADD, 1);
  keys(VK_OEM_PLUS, 1);
  EXPECT_EQ(viewer_.scroll.scroll_interval, 5);
  EXPECT_EQ(timer_arms(), arms_at_start + 4);

  keys(VK_SUBTRACT, 5);
  keys(VK_OEM_MINUS, 4);
  EXPECT_EQ(viewer_.scroll.scroll_interval, 50);
  EXPECT_EQ(viewer_.scroll.resume_interval, 50);
  EXPECT_EQ(timer_period(), 50u);
  EXPECT_EQ(timer_arms(), arms_at_start + 13);
  keys(VK_SUBTRACT, 1);
  keys(VK_OEM_MINUS, 1);
  EXPECT_EQ(viewer_.scroll.scroll_interval, 50);
  EXPECT_EQ(timer_arms(), arms_at_start + 13);
}

TEST_F(ScrollingTest, PauseTwiceRestoresThePeriodAndThePosition) {
  open(block_lines(10, 10));
  keys(VK_ADD, 1);  // 20 ms
  ticks(40);
  const Rect before = text_rect();
  const int32_t step_before = viewer_.scroll.scroll_step;
  keys('P', 1);
  EXPECT_EQ(viewer_.scroll.scrolling, 0u);
  EXPECT_EQ(viewer_.scroll.scroll_interval, PAUSE_INTERVAL);
  EXPECT_EQ(timer_period(), 0xFFFFFFu);
  keys('P', 1);
  EXPECT_EQ(viewer_.scroll.scrolling, 1u);
  EXPECT_EQ(viewer_.scroll.scroll_interval, 20);
  EXPECT_EQ(timer_period(), 20u);
  EXPECT_EQ(text_rect().top, before.top);
  EXPECT_EQ(text_rect().bottom, before.bottom);
  EXPECT_EQ(viewer_.scroll.scroll_step, step_before);
}

TEST_F(ScrollingTest, SpeedKeysWhilePausedChangeOnlyThePeriodToRestore) {
  open("x");
  keys('P', 1);
  const uint32_t arms_paused = timer_arms();
  keys(VK_ADD, 10);  // 25 -> 5, then held at 5
  EXPECT_EQ(viewer_.scroll.resume_interval, 5);
  keys(VK_SUBTRACT, 3);
  EXPECT_EQ(viewer_.scroll.resume_interval, 20);
  EXPECT_EQ(viewer_.scroll.scroll_interval, PAUSE_INTERVAL);
  EXPECT_EQ(timer_period(), 0xFFFFFFu);
  EXPECT_EQ(timer_arms(), arms_paused);
  keys(VK_OEM_MINUS, 20);
  EXPECT_EQ(viewer_.scroll.resume_interval, 50);
  keys(VK_OEM_PLUS, 1);
  keys('P', 1);
  EXPECT_EQ(viewer_.scroll.scroll_interval, 45);
  EXPECT_EQ(timer_period(), 45u);
}

TEST_F(ScrollingTest, ATickWhilePausedMovesOnePixel) {
  open(block_lines(5, 5));
  ticks(10);
  keys('P', 1);
  const int32_t top = text_rect().top;
  ticks(1);
  EXPECT_EQ(text_rect().top, top - 1);
}

TEST_F(ScrollingTest, XClosesTheWindowAndOtherKeysDoNothing) {
  open("x");
  const ScrollState before = viewer_.scroll;
  for (uintptr_t key : {uintptr_t{'A'}, uintptr_t{'Q'}, uintptr_t{'1'}, VK_SPACE, VK_BACK}) {
    keys(key, 1);
  }
  EXPECT_EQ(viewer_.scroll.scroll_interval, before.scroll_interval);
  EXPECT_EQ(viewer_.scroll.scrolling, before.scrolling);
  EXPECT_FALSE(window_memory_ended(window_, nullptr));
  keys('X', 1);
  intptr_t result = -1;
  EXPECT_TRUE(window_memory_ended(window_, &result));
  EXPECT_EQ(result, 0);
}

}  // namespace
