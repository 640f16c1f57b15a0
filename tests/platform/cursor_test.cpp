// The cursor over the test backend: made when first shown, frames in turn at the file's rate,
// the arrow in place of what cannot be shown.
#include "platform/cursor.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/drivers.h"
#include "platform/memory/cursor_memory.h"
#include "platform/memory/memory_drivers.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
// The number of images made for cursor 400, and also the number of steps in one round of its
// animation.
constexpr uint32_t FRAMES = 24;

// Carries a resource number in the pointer value itself, in the manner of MAKEINTRESOURCE.
const void* integer_id(uintptr_t id) {
  return reinterpret_cast<const void*>(id);
}

// The first whole millisecond at which step `k` of one-jiffy steps is due, from `start`.
uint64_t step_due(uint64_t start, uint64_t k) {
  // A jiffy is 1000 / 60 ms, and adding 59 before dividing rounds up. Steps 1, 2 and 3 are due 17,
  // 34 and 50 ms after the start, and step 24 after exactly 400, so rounding errors do not add up.
  return start + (k * 1000 + 59) / 60;
}

// Identifies the image on screen; 0 stands for none.
uint32_t shown_serial() {
  const MemoryCursorImage* shown = cursor_memory_shown();
  return shown ? shown->serial : 0;
}

// Runs each test on the in-memory drivers, whose state is cleared first so that serials and counts
// do not carry over from the test before.
class CursorOnTestBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    cursor_memory_clear();
    platform_use(MEMORY_DRIVERS);
  }
  void TearDown() override {
    // Must come before the switch back, while the drivers that showed the cursor are still in use.
    set_cursor(nullptr);
    platform_use_default();
  }
};

TEST_F(CursorOnTestBackend, LoadedBeforeTheSystemIsUpAndShownOnceItIs) {
  Cursor* cursor = load_cursor(nullptr, integer_id(400));
  ASSERT_NE(cursor, nullptr);
  set_cursor(cursor);
  cursor_animate(0);
  EXPECT_EQ(get_cursor(), cursor);
  EXPECT_EQ(cursor_memory_live(), 0u) << "nothing made before the system is up";
  cursor_memory_set_ready(true);
  // No second set_cursor is needed: the next animation call makes the images and shows the
  // selected cursor.
  cursor_animate(10);
  EXPECT_EQ(cursor_memory_live(), FRAMES);
  const MemoryCursorImage* shown = cursor_memory_shown();
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->arrow);
  EXPECT_EQ(shown->hot_x, 16);
  EXPECT_EQ(shown->hot_y, 16);
  // Pixels are stored row by row, so this is column 16 of row 16, the hot spot itself.
  EXPECT_EQ(shown->pixels[16 * ICON_SIZE + 16], WHITE);
  EXPECT_EQ(shown->pixels[0], 0u);
  EXPECT_TRUE(cursor_memory_visible());
  destroy_cursor(cursor);
  EXPECT_EQ(cursor_memory_live(), 0u);
  EXPECT_EQ(cursor_memory_shown(), nullptr) << "the default pointer again";
  EXPECT_EQ(get_cursor(), nullptr);
}

TEST_F(CursorOnTestBackend, FramesFollowOneAnotherAtOneJiffy) {
  cursor_memory_set_ready(true);
  Cursor* cursor = load_cursor(nullptr, integer_id(400));
  set_cursor(cursor);
  constexpr uint64_t START = 5000;
  cursor_animate(START);
  uint32_t first = shown_serial();
  std::set<uint32_t> seen;
  for (uint64_t k = 0; k < FRAMES; ++k) {
    // One millisecond before the step is due the old frame must still be up, and at the due time
    // it must have changed. This pins the change to a single millisecond.
    cursor_animate(step_due(START, k + 1) - 1);
    uint32_t before = shown_serial();
    cursor_animate(step_due(START, k + 1));
    EXPECT_NE(shown_serial(), before) << "step " << k + 1;
    seen.insert(before);
  }
  EXPECT_EQ(seen.size(), FRAMES) << "each frame shown once a round";
  EXPECT_EQ(shown_serial(), first) << "after 24 steps (400 ms) the first frame again";
  destroy_cursor(cursor);
}

TEST_F(CursorOnTestBackend, TellsTheEventLoopWhenTheNextFrameIsDue) {
  EXPECT_EQ(cursor_next_animate_ms(), UINT64_MAX) << "nothing shown";
  Cursor* cursor = load_cursor(nullptr, integer_id(400));
  set_cursor(cursor);
  EXPECT_EQ(cursor_next_animate_ms(), UINT64_MAX) << "the system is not up";
  cursor_memory_set_ready(true);
  set_cursor(cursor);
  // A due time of 0 asks for a call at once. The first cursor_animate then fixes the start from
  // which later steps are counted.
  EXPECT_EQ(cursor_next_animate_ms(), 0u) << "the animation waits for its start";
  cursor_animate(2000);
  // Step 1 is due at 2000 + 1059 / 60 = 2017, step 2 at 2000 + 2059 / 60 = 2034.
  EXPECT_EQ(cursor_next_animate_ms(), 2017u);
  cursor_animate(2017);
  EXPECT_EQ(cursor_next_animate_ms(), 2034u);
  Cursor* arrow = load_cursor(nullptr, integer_id(401));
  set_cursor(arrow);
  // The new cursor has not been started yet, so it also asks for one call; after that there is
  // nothing more to wait for.
  EXPECT_EQ(cursor_next_animate_ms(), 0u);
  cursor_animate(2040);
  EXPECT_EQ(cursor_next_animate_ms(), UINT64_MAX) << "the arrow does not animate";
  destroy_cursor(arrow);
  destroy_cursor(cursor);
}

TEST_F(CursorOnTestBackend, SettingTheShownCursorAgainKeepsItsPlace) {
  cursor_memory_set_ready(true);
  Cursor* cursor = load_cursor(nullptr, integer_id(400));
  set_cursor(cursor);
  cursor_animate(0);
  // Step 5 is due at 84 ms and step 6 at 100 ms. If the repeated set_cursor restarted the
  // animation, the frame would not change at 100 as expected below.
  cursor_animate(step_due(0, 5));
  uint32_t fifth = shown_serial();
  size_t shows = cursor_memory_shows();
  set_cursor(cursor);  // as every mouse message does
  EXPECT_EQ(cursor_memory_shows(), shows) << "the system cursor is not set again";
  cursor_animate(step_due(0, 6) - 1);
  EXPECT_EQ(shown_serial(), fifth);
  cursor_animate(step_due(0, 6));
  // Serials rise by one from frame to frame here, so the next frame has the next number.
  EXPECT_EQ(shown_serial(), fifth + 1);
  destroy_cursor(cursor);
}

TEST_F(CursorOnTestBackend, NullHidesThePointerAndAnotherCursorRestarts) {
  cursor_memory_set_ready(true);
  Cursor* cursor = load_cursor(nullptr, integer_id(400));
  set_cursor(cursor);
  cursor_animate(0);
  cursor_animate(step_due(0, 3));
  set_cursor(nullptr);
  EXPECT_FALSE(cursor_memory_visible());
  set_cursor(cursor);
  EXPECT_TRUE(cursor_memory_visible());
  // Three steps had passed before the pointer was hidden, yet the first image is back, not the
  // fourth.
  EXPECT_EQ(shown_serial(), 1u) << "shown anew from its first frame";
  destroy_cursor(cursor);
}

TEST_F(CursorOnTestBackend, WhatCannotBeShownIsTheArrow) {
  cursor_memory_set_ready(true);
  // Loading still gives a cursor object for an id that cannot be shown; the arrow takes its place
  // when it is set.
  Cursor* missing = load_cursor(nullptr, integer_id(401));
  ASSERT_NE(missing, nullptr);
  set_cursor(missing);
  ASSERT_NE(cursor_memory_shown(), nullptr);
  EXPECT_TRUE(cursor_memory_shown()->arrow);
  cursor_animate(0);
  cursor_animate(1000);
  EXPECT_TRUE(cursor_memory_shown()->arrow) << "the arrow does not animate";

  // A system that refuses the tenth frame: no half animation, the arrow, nothing left over.
  cursor_memory_fail_create_from(10);
  Cursor* refused = load_cursor(nullptr, integer_id(400));
  set_cursor(refused);
  ASSERT_NE(cursor_memory_shown(), nullptr);
  EXPECT_TRUE(cursor_memory_shown()->arrow);
  // The nine frames made before the refusal have been released again, otherwise they would be
  // counted here.
  EXPECT_EQ(cursor_memory_live(), 2u) << "one arrow for each cursor";
  destroy_cursor(refused);
  destroy_cursor(missing);
  EXPECT_EQ(cursor_memory_live(), 0u);
}

TEST_F(CursorOnTestBackend, DestroyingNullOrAHiddenCursorIsHarmless) {
  cursor_memory_set_ready(true);
  destroy_cursor(nullptr);
  Cursor* shown = load_cursor(nullptr, integer_id(400));
  // A second load of the same resource is a cursor of its own, so destroying it must not touch the
  // one on screen.
  Cursor* other = load_cursor(nullptr, integer_id(400));
  set_cursor(shown);
  uint32_t serial = shown_serial();
  destroy_cursor(other);
  EXPECT_EQ(get_cursor(), shown);
  EXPECT_EQ(shown_serial(), serial);
  destroy_cursor(shown);
}

}  // namespace
