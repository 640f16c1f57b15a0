// Dragging the window with the left button, in screen coordinates.
#include "viewer/mouse.h"

#include <gtest/gtest.h>

#include "tests/viewer/viewer_fixture.h"

namespace {

class MouseTest : public ViewerTest {
 protected:
  // A mouse message at screen position `at`, which is where the mouse stands when the viewer
  // reads it unless `now` says otherwise.
  void mouse(uint32_t message, Point at) { mouse(message, at, at); }
  void mouse(uint32_t message, Point at, Point now) {
    window_memory_set_cursor(now);
    const Point window = window_position();
    const intptr_t client = ((at.x - window.x) & LOW_WORD_MASK) |
                            ((at.y - window.y) & LOW_WORD_MASK) << HIGH_WORD_SHIFT;
    EXPECT_EQ(viewer_message(viewer_, window_, message, 0, client), TRUE_RESULT);
  }
  Point window_position() const {
    Rect rect{};
    get_window_rect(window_, &rect);
    return Point{rect.left, rect.top};
  }
};

TEST_F(MouseTest, ALeftDragMovesTheWindowByTheMouseMovement) {
  open("x");
  ASSERT_EQ(window_position().x, 232);
  mouse(WM_LBUTTONDOWN, {300, 300});
  EXPECT_EQ(viewer_.scroll.dragging, 1u);
  EXPECT_TRUE(window_memory_captured(window_));
  mouse(WM_MOUSEMOVE, {350, 320});
  mouse(WM_MOUSEMOVE, {340, 330});
  EXPECT_EQ(window_position().x, 232 + 40);
  EXPECT_EQ(window_position().y, 169 + 30);
  mouse(WM_MOUSEMOVE, {-900, 2000});  // off the screen: nothing holds it back
  EXPECT_EQ(window_position().x, 232 - 1200);
  EXPECT_EQ(window_position().y, 169 + 1700);
  mouse(WM_LBUTTONUP, {-900, 2000});
  EXPECT_EQ(viewer_.scroll.dragging, 0u);
  EXPECT_FALSE(window_memory_captured(window_));
  mouse(WM_MOUSEMOVE, {0, 0});
  EXPECT_EQ(window_position().x, 232 - 1200);
  Rect rect{};
  get_window_rect(window_, &rect);
  EXPECT_EQ(rect.right - rect.left, 560);
  EXPECT_EQ(rect.bottom - rect.top, 430);
}

// The pointer may have moved on by the time the press is read; the drag still counts from the
// press, so the window ends where the pointer says.
TEST_F(MouseTest, TheDragCountsFromWhereThePressWas) {
  open("x");
  mouse(WM_LBUTTONDOWN, {300, 300}, {305, 302});
  mouse(WM_MOUSEMOVE, {305, 302});
  mouse(WM_MOUSEMOVE, {310, 305});
  EXPECT_EQ(window_position().x, 232 + 10);
  EXPECT_EQ(window_position().y, 169 + 5);
}

// A system may report the window's place late (Wine learns of a move from its X server): each
// step goes on from where the drag put the window, so the window still ends where the pointer
// says.
TEST_F(MouseTest, AWindowPlaceReportedLateDoesNotChangeWhereTheDragEnds) {
  open("x");
  mouse(WM_LBUTTONDOWN, {300, 300});
  mouse(WM_MOUSEMOVE, {306, 304});
  ASSERT_EQ(window_position().x, 238);
  move_window(window_, 232, 169, 560, 430, true);  // the place before the step, reported again
  mouse(WM_MOUSEMOVE, {312, 308});
  EXPECT_EQ(window_position().x, 232 + 12);
  EXPECT_EQ(window_position().y, 169 + 8);
}

TEST_F(MouseTest, WithTheCaptureLostTheDragGoesOnUntilTheNextRelease) {
  open("x");
  mouse(WM_LBUTTONDOWN, {300, 300});
  window_memory_lose_capture();
  EXPECT_FALSE(window_memory_captured(window_));
  EXPECT_EQ(viewer_.scroll.dragging, 1u);
  mouse(WM_MOUSEMOVE, {310, 305});
  EXPECT_EQ(window_position().x, 242);
  EXPECT_EQ(window_position().y, 174);
  mouse(WM_LBUTTONUP, {310, 305});
  EXPECT_EQ(viewer_.scroll.dragging, 0u);
}

TEST_F(MouseTest, OtherButtonsAndTheDoubleClickStartNoDrag) {
  open("x");
  for (uint32_t m : {WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK,
                     WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}) {
    mouse(m, {300, 300});
    mouse(WM_MOUSEMOVE, {400, 400});
    EXPECT_EQ(viewer_.scroll.dragging, 0u) << std::hex << m;
    EXPECT_EQ(window_position().x, 232) << std::hex << m;
  }
  EXPECT_FALSE(window_memory_captured(window_));
}

TEST_F(MouseTest, EveryMouseMessageShowsTheAnimatedCursor) {
  open("x");
  ASSERT_NE(viewer_.process.anim_cursor, nullptr);
  for (uint32_t m = WM_MOUSEMOVE; m <= WM_MBUTTONDBLCLK; ++m) {
    set_cursor(nullptr);
    mouse(m, {300, 300});
    EXPECT_EQ(get_cursor(), viewer_.process.anim_cursor) << std::hex << m;
  }
  set_cursor(nullptr);
  message(WM_MOUSEWHEEL, WHEEL_DELTA << 16);
  message(WM_KEYDOWN, 'A');
  EXPECT_EQ(get_cursor(), nullptr);
}

}  // namespace
