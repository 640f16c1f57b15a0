// The shared message loop on the test backend: what reaches a dialog procedure, in what order,
// with which results, and how timers and paints are paced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/drivers.h"
#include "platform/memory/memory_drivers.h"
#include "platform/memory/window_memory.h"
#include "platform/window.h"
#include "resources/viewer_dialog.h"

namespace {

struct Received {
  uint32_t message;
  uintptr_t wparam;
};

// What the procedure under test heard, and how it answers.
struct Recorder {
  std::vector<Received> messages;
  Window* window = nullptr;
  uint32_t timer_period = 0;    // armed at WM_INITDIALOG when non-zero
  bool handle_close = true;     // WM_CLOSE ends the dialog with 7
  int32_t drag_on_release = 0;  // WM_LBUTTONUP moves the window this far right, as a drag would
};

Recorder recorder;

intptr_t recording_proc(Window* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  recorder.messages.push_back({message, wparam});
  recorder.window = window;
  switch (message) {
    case WM_INITDIALOG:
      EXPECT_EQ(lparam, 42);
      EXPECT_FALSE(window_memory_shown(window)) << "shown only once initialised";
      if (recorder.timer_period) set_timer(window, 10, recorder.timer_period);
      return TRUE_RESULT;
    case WM_TIMER:
      invalidate_rect(window, nullptr, false);
      return TRUE_RESULT;
    case WM_KEYDOWN:
      for (int i = 0; i < 3; ++i) invalidate_rect(window, nullptr, false);
      return TRUE_RESULT;
    case WM_PAINT:
      EXPECT_TRUE(window_memory_shown(window));
      begin_paint(window);
      end_paint(window);
      return TRUE_RESULT;
    case WM_LBUTTONUP: {
      Rect rect{};
      get_window_rect(window, &rect);
      const int32_t x = rect.left + recorder.drag_on_release;
      move_window(window, x, rect.top, rect.right - rect.left, rect.bottom - rect.top, false);
      return TRUE_RESULT;
    }
    case WM_CLOSE:
      if (!recorder.handle_close) return FALSE_RESULT;
      end_dialog(window, 7);
      return TRUE_RESULT;
    case WM_COMMAND:
      if (wparam == IDCANCEL_COMMAND && !recorder.handle_close) end_dialog(window, 9);
      return FALSE_RESULT;
    default:
      return FALSE_RESULT;
  }
}

size_t count_of(uint32_t message) {
  size_t n = 0;
  for (const Received& r : recorder.messages) n += r.message == message;
  return n;
}

class WindowLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    platform_use(MEMORY_DRIVERS);
    window_memory_clear();
    recorder = Recorder{};
  }
  void TearDown() override { platform_use_default(); }
  intptr_t run() {
    return dialog_box(nullptr, reinterpret_cast<const void*>(VIEWER_DIALOG_RESOURCE_ID),
                      recording_proc, 42);
  }
};

TEST_F(WindowLoopTest, InitialisesFirstThenPaintsOnceShownAndEndsWithTheResult) {
  window_memory_post(WM_CLOSE, 0);
  EXPECT_EQ(run(), 7);
  ASSERT_EQ(recorder.messages.size(), 3u);
  EXPECT_EQ(recorder.messages[0].message, WM_INITDIALOG);
  EXPECT_EQ(recorder.messages[1].message, WM_PAINT);
  EXPECT_EQ(recorder.messages[2].message, WM_CLOSE);
}

TEST_F(WindowLoopTest, NoMessageAfterEndDialog) {
  window_memory_post(WM_CLOSE, 0);
  window_memory_post(WM_KEYDOWN, 'P');
  EXPECT_EQ(run(), 7);
  EXPECT_EQ(count_of(WM_KEYDOWN), 0u);
}

TEST_F(WindowLoopTest, MissingTemplateGivesMinusOne) {
  EXPECT_EQ(dialog_box(nullptr, reinterpret_cast<const void*>(101), recording_proc, 42), -1);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_STRNE(window_error(), "");
}

TEST_F(WindowLoopTest, EnterAndEscapeBecomeCommandsNotKeys) {
  window_memory_post(WM_KEYDOWN, VK_RETURN);
  window_memory_post(WM_KEYDOWN, VK_ESCAPE);
  window_memory_post(WM_KEYDOWN, 'P');
  window_memory_post(WM_CLOSE, 0);
  run();
  std::vector<Received> keys_and_commands;
  for (const Received& r : recorder.messages) {
    if (r.message == WM_KEYDOWN || r.message == WM_COMMAND) keys_and_commands.push_back(r);
  }
  ASSERT_EQ(keys_and_commands.size(), 3u);
  EXPECT_EQ(keys_and_commands[0].message, WM_COMMAND);
  EXPECT_EQ(keys_and_commands[0].wparam, IDOK_COMMAND);
  EXPECT_EQ(keys_and_commands[1].message, WM_COMMAND);
  EXPECT_EQ(keys_and_commands[1].wparam, IDCANCEL_COMMAND);
  EXPECT_EQ(keys_and_commands[2].message, WM_KEYDOWN);
  EXPECT_EQ(keys_and_commands[2].wparam, 'P');
}

TEST_F(WindowLoopTest, AnUnhandledCloseBecomesTheCancelCommand) {
  recorder.handle_close = false;
  window_memory_post(WM_CLOSE, 0);
  EXPECT_EQ(run(), 9);
  EXPECT_EQ(recorder.messages.back().message, WM_COMMAND);
}

TEST_F(WindowLoopTest, AFiveMillisecondTimerTicksTwoHundredTimesASecond) {
  recorder.timer_period = 5;
  window_memory_advance(1000);
  window_memory_post(WM_CLOSE, 0);
  run();
  EXPECT_EQ(count_of(WM_TIMER), 200u);
  // Each tick asked for a paint, and each was painted before the next tick came.
  EXPECT_EQ(count_of(WM_PAINT), 201u);
}

// An idle window costs nothing: the loop sleeps until an event or the next timer, however far
// off, and never wakes in between to look.
TEST_F(WindowLoopTest, NothingWakesTheLoopButEventsAndDueTimers) {
  window_memory_advance(10 * 3600 * 1000);  // no timer: ten hours
  window_memory_post(WM_CLOSE, 0);
  run();
  EXPECT_EQ(window_memory_wakes(), 1u);

  window_memory_clear();
  recorder = Recorder{};
  recorder.timer_period = 0xFFFFFF;  // the paused viewer's period, about 4 h 40 min
  window_memory_advance(2 * 0xFFFFFF);
  window_memory_post(WM_CLOSE, 0);
  run();
  EXPECT_EQ(count_of(WM_TIMER), 2u);
  EXPECT_EQ(window_memory_wakes(), 2u);
}

// The presses that reach the procedure, in order.
std::vector<uint32_t> presses() {
  std::vector<uint32_t> found;
  for (const Received& r : recorder.messages) {
    if (r.message >= WM_LBUTTONDOWN && r.message <= WM_MBUTTONDBLCLK && r.message != WM_LBUTTONUP &&
        r.message != WM_RBUTTONUP && r.message != WM_MBUTTONUP)
      found.push_back(r.message);
  }
  return found;
}

// A second press of the same button within 500 ms and 2 pixels on the screen is the double-click;
// a third starts anew. Where the window stands does not matter: after a drag moved it with the
// pointer, a press at the same place in the window is elsewhere on the screen.
TEST_F(WindowLoopTest, DoubleClicksAreCountedOnTheScreen) {
  struct Press {
    uint32_t message;
    Point at;
    uint64_t after_ms;  // since the release before
  };
  struct Case {
    const char* what;
    int32_t drag;  // the window moves this far right at each left release
    std::vector<Press> presses;
    std::vector<uint32_t> heard;
  };
  const Case cases[] = {
      {"quick and close",
       0,
       {{WM_LBUTTONDOWN, {100, 100}, 0},
        {WM_LBUTTONDOWN, {102, 98}, 500},
        {WM_LBUTTONDOWN, {102, 98}, 10}},
       {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
      {"too slow",
       0,
       {{WM_LBUTTONDOWN, {100, 100}, 0}, {WM_LBUTTONDOWN, {100, 100}, 501}},
       {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"too far",
       0,
       {{WM_LBUTTONDOWN, {100, 100}, 0}, {WM_LBUTTONDOWN, {103, 100}, 10}},
       {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"another button",
       0,
       {{WM_LBUTTONDOWN, {100, 100}, 0}, {WM_RBUTTONDOWN, {100, 100}, 10}},
       {WM_LBUTTONDOWN, WM_RBUTTONDOWN}},
      {"right twice",
       0,
       {{WM_RBUTTONDOWN, {100, 100}, 0}, {WM_RBUTTONDOWN, {100, 100}, 10}},
       {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}},
      // A 200-pixel drag, then a press 0.2 s later where the pointer stopped: the same place in
      // the window, 200 pixels away on the screen.
      {"after a drag",
       200,
       {{WM_LBUTTONDOWN, {100, 100}, 0}, {WM_LBUTTONDOWN, {300, 100}, 200}},
       {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
  };
  for (const Case& c : cases) {
    window_memory_clear();
    recorder = Recorder{};
    recorder.drag_on_release = c.drag;
    for (const Press& press : c.presses) {
      window_memory_advance(press.after_ms);
      window_memory_post_mouse(press.message, press.at);
      window_memory_post_mouse(press.message + 1, press.at);  // its release
    }
    window_memory_post(WM_CLOSE, 0);
    run();
    EXPECT_EQ(presses(), c.heard) << c.what;
  }
}

TEST_F(WindowLoopTest, AfterAStallOneTickThenThePeriodAgain) {
  recorder.timer_period = 5;
  window_memory_stall(1000);
  window_memory_advance(50);
  window_memory_post(WM_CLOSE, 0);
  run();
  EXPECT_EQ(count_of(WM_TIMER), 11u);
}

TEST_F(WindowLoopTest, PaintRequestsCoalesceUntilTheQueueIsEmpty) {
  // Two keys waiting together, each asking three times: one paint after both, besides the
  // first paint on showing.
  window_memory_post(WM_KEYDOWN, 'A');
  window_memory_post(WM_KEYDOWN, 'B');
  window_memory_advance(1);
  window_memory_post(WM_CLOSE, 0);
  run();
  ASSERT_EQ(recorder.messages.size(), 6u);
  EXPECT_EQ(recorder.messages[1].message, WM_PAINT);
  EXPECT_EQ(recorder.messages[2].message, WM_KEYDOWN);
  EXPECT_EQ(recorder.messages[3].message, WM_KEYDOWN);
  EXPECT_EQ(recorder.messages[4].message, WM_PAINT);
}

TEST_F(WindowLoopTest, WindowCallsActOnTheRecord) {
  window_memory_set_screen(800, 600);
  window_memory_set_cursor(Point{12, 34});
  Window* window = window_memory_open(recording_proc, 10, 10);
  set_window_text(window, "...::: QELT :::...\xFD");
  EXPECT_STREQ(window_memory_title(window), "...::: QELT :::...\u0131");
  EXPECT_EQ(get_system_metrics(SM_CXSCREEN), 800);
  EXPECT_EQ(get_system_metrics(SM_CYSCREEN), 600);
  move_window(window, -30, 85, 560, 430, true);
  Rect rect{};
  get_window_rect(window, &rect);
  EXPECT_EQ(rect.left, -30);
  EXPECT_EQ(rect.top, 85);
  EXPECT_EQ(rect.right, 530);
  EXPECT_EQ(rect.bottom, 515);
  get_client_rect(window, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.right, 560);
  EXPECT_EQ(rect.bottom, 430);
  EXPECT_TRUE(window_memory_paint_pending(window));
  EXPECT_FALSE(window_memory_topmost(window));
  set_window_topmost(window);
  EXPECT_TRUE(window_memory_topmost(window));
  Point cursor{};
  get_cursor_pos(&cursor);
  EXPECT_EQ(cursor.x, 12);
  EXPECT_EQ(cursor.y, 34);
  EXPECT_EQ(set_capture(window), nullptr);
  EXPECT_TRUE(window_memory_captured(window));
  release_capture();
  EXPECT_FALSE(window_memory_captured(window));
  window_memory_close(window);
}

// A one-pixel-wide window of six rows 1..6, shown; rows 1 to 4 scroll by `dy` in a paint of
// `update`: what scroll_paint answers, what the paint shows and what the screen then holds,
// after the caller drew 99 into the rows that came into view (all of the paint when nothing
// moved).
struct ScrollStep {
  bool screen_scrolls;
  Rect update;
  int32_t dy;
  bool moved;
  Rect shown;
  std::vector<uint32_t> screen;
};

void expect_scroll_steps(std::initializer_list<ScrollStep> steps) {
  window_memory_clear();
  Window* window = window_memory_open(recording_proc, 1, 6);
  Canvas* surface = begin_paint(window);
  for (uint32_t y = 0; y < 6; ++y) surface->pixels[y] = y + 1;
  end_paint(window);
  const Rect part{0, 1, 1, 5};
  int step_number = 0;
  for (const ScrollStep& step : steps) {
    SCOPED_TRACE(++step_number);
    window_memory_set_screen_scrolls(step.screen_scrolls);
    invalidate_rect(window, &step.update, false);
    Canvas* paint = begin_paint(window);
    const bool moved = scroll_paint(window, part, step.dy);
    EXPECT_EQ(moved, step.moved);
    const Rect drawn = !moved        ? paint->clip
                       : step.dy < 0 ? Rect{0, part.bottom + step.dy, 1, part.bottom}
                                     : Rect{0, part.top, 1, part.top + step.dy};
    for (int32_t y = std::max(drawn.top, paint->clip.top);
         y < std::min(drawn.bottom, paint->clip.bottom); ++y)
      paint->pixels[static_cast<size_t>(y)] = 99;
    end_paint(window);
    const Rect shown = window_memory_last_present(window);
    EXPECT_EQ(shown.top, step.shown.top);
    EXPECT_EQ(shown.bottom, step.shown.bottom);
    EXPECT_EQ(window_memory_screen(window).pixels, step.screen);
  }
  window_memory_close(window);
}

TEST(ScrollPaint, TheScreenMovesWhatItCanAndThePaintShowsTheRest) {
  const Rect part{0, 1, 1, 5};
  const Rect beyond{0, 0, 1, 5};
  // Up a row, the screen moving the pixels: only the new bottom row is sent.
  expect_scroll_steps({{true, part, -1, true, {0, 4, 1, 5}, {1, 3, 4, 5, 99, 6}}});
  // Down a row.
  expect_scroll_steps({{true, part, +1, true, {0, 1, 1, 2}, {1, 99, 2, 3, 4, 6}}});
  // A screen that moves nothing: the surface moves, and all of the paint is sent.
  expect_scroll_steps({{false, part, -1, true, {0, 1, 1, 5}, {1, 3, 4, 5, 99, 6}}});
  // A paint beyond the part: the screen is not asked, and row 0 keeps its pixels.
  expect_scroll_steps({{true, beyond, -1, true, {0, 0, 1, 5}, {1, 3, 4, 5, 99, 6}}});
  // The screen moved the pixels, then cannot: the surface, left behind, has nothing to move,
  // and the caller draws all of the paint; after that the surface is whole again.
  expect_scroll_steps({{true, part, -1, true, {0, 4, 1, 5}, {1, 3, 4, 5, 99, 6}},
                       {false, part, -1, false, {0, 1, 1, 5}, {1, 99, 99, 99, 99, 6}},
                       {false, part, -1, true, {0, 1, 1, 5}, {1, 99, 99, 99, 99, 6}}});
}

TEST(BitBlt, CopiesThePartInsideBothSurfaces) {
  Canvas source = canvas_create(4, 3);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x)
      source.pixels[y * 4 + x] = static_cast<uint32_t>(10 * y + x + 1);
  }
  Canvas destination = canvas_create(3, 3);
  bit_blt(destination, -1, 1, 4, 3, source, 0, 0);
  // Source column 0 falls left of the destination; rows 2.. fall below it.
  const std::vector<uint32_t> expected = {0, 0, 0, 2, 3, 4, 12, 13, 14};
  EXPECT_EQ(destination.pixels, expected);
}

// A copy within one surface, as scrolling does: every row must be read before it is
// overwritten, whichever way the pixels move.
TEST(BitBlt, CopiesWithinOneSurfaceEitherWay) {
  struct Case {
    int32_t to_y, from_y;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {0, 1, {4, 5, 6, 7, 8, 9, 7, 8, 9}},  // up a row
      {1, 0, {1, 2, 3, 1, 2, 3, 4, 5, 6}},  // down a row
      {0, 2, {7, 8, 9, 4, 5, 6, 7, 8, 9}},  // up two
  };
  for (const Case& c : cases) {
    Canvas canvas = canvas_create(3, 3);
    for (uint32_t i = 0; i < 9; ++i) canvas.pixels[i] = i + 1;
    bit_blt(canvas, 0, c.to_y, 3, 3, canvas, 0, c.from_y);
    EXPECT_EQ(canvas.pixels, c.expected) << c.from_y << " to " << c.to_y;
  }
}

}  // namespace
