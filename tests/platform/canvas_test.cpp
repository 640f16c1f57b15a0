/*
 * Draws on small in-memory canvases and reads the pixels back to check fills, lines and clipping.
 * The tests create their own canvas, narrow its clip or select a pen where the case needs it, and
 * then compare single pixels or the set of lit ones with what is expected. A pixel counts as lit
 * when it is not 0, which works because a new canvas is black and the shapes are drawn in other
 * colours. Rectangles are half-open throughout: left and top belong to them, right and bottom do
 * not.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr ColorRef RED = rgb(255, 0, 0);
// What canvas_pixel gives back for RED: the red channel sits in bits 16 to 23, whatever order the
// ColorRef itself uses.
constexpr uint32_t RED_PIXEL = 0xFF0000;

// Collects in scan order, top row first and left to right within a row, so the result does not
// tell in which order the pixels were drawn. Anything drawn in black is missed.
std::vector<Point> lit_pixels(const Canvas& canvas) {
  std::vector<Point> lit;
  for (int32_t y = 0; y < canvas.height; ++y)
    for (int32_t x = 0; x < canvas.width; ++x)
      if (canvas_pixel(canvas, x, y) != 0) lit.push_back({x, y});
  return lit;
}

// The strict comparison on right and bottom makes {0, 0, 0, 0} contain no pixel, so the fill cases
// use it for "nothing is drawn".
bool inside(const Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TEST(Canvas, StartsBlackWithTheWholeSurfaceAsClip) {
  const Canvas canvas = canvas_create(560, 430);
  EXPECT_EQ(canvas.pixels.size(), 560u * 430u);
  EXPECT_TRUE(lit_pixels(canvas).empty());
  EXPECT_EQ(canvas.clip.right, 560);
  EXPECT_EQ(canvas.clip.bottom, 430);
  // Column 560 is one past the last one; reading it gives 0.
  EXPECT_EQ(canvas_pixel(canvas, 560, 0), 0u);
}

TEST(FillRect, FillsOnlyWhereRectangleClipAndSurfaceOverlap) {
  struct Case {
    const char* what;
    Rect clip;
    Rect fill;
    Rect expected;  // what turns red
  };
  // In the second row the clip 5..15 meets a fill of 0..10 across and 0..20 down, which leaves
  // 5..10 by 5..15, or 50 red pixels. In the third, -4..30 by 16..40 is cut to the surface: 0..20
  // by 16..20.
  const std::array<Case, 5> cases = {{
      {"inside", {0, 0, 20, 20}, {2, 3, 7, 9}, {2, 3, 7, 9}},
      {"cut by the clip", {5, 5, 15, 15}, {0, 0, 10, 20}, {5, 5, 10, 15}},
      {"past the surface", {0, 0, 20, 20}, {-4, 16, 30, 40}, {0, 16, 20, 20}},
      {"outside the clip", {10, 10, 20, 20}, {0, 0, 10, 10}, {0, 0, 0, 0}},
      {"inverted rectangle", {0, 0, 20, 20}, {8, 8, 4, 4}, {0, 0, 0, 0}},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas = canvas_create(20, 20);
    // A new canvas has its whole surface as clip and the clips in the table lie within 20 x 20, so
    // the intersection is exactly c.clip.
    intersect_clip_rect(canvas, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    fill_rect(canvas, c.fill, Brush{RED});
    // Checks all 400 pixels, so paint outside the expected area fails as well as paint missing
    // inside it. The assertion ends the test at the first wrong pixel instead of reporting
    // hundreds.
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x)
        ASSERT_EQ(canvas_pixel(canvas, x, y), inside(c.expected, x, y) ? RED_PIXEL : 0u)
            << x << "," << y;
  }
}

TEST(FillRect, StoresTheColourInTheBuffersByteOrder) {
  Canvas canvas = canvas_create(2, 1);
  // Three different channel values, so that any swap of channels would show.
  fill_rect(canvas, {0, 0, 1, 1}, Brush{rgb(0x12, 0x34, 0x56)});
  EXPECT_EQ(canvas_pixel(canvas, 0, 0), 0x123456u);
}

TEST(LineTo, DrawsFromTheCurrentPositionAndLeavesOutTheEndPoint) {
  struct Case {
    Point from, to;
  };
  // Horizontal and vertical lines in both directions, a diagonal, a shallow and a steep slope, and
  // a line of no length. For {1, 3} to {18, 8}, dx is 17 and dy is 5, so 17 pixels are expected;
  // {15, 1} to {4, 17} steps along y and gives 16.
  const std::array<Case, 8> cases = {{
      {{0, 19}, {30, 19}},
      {{5, 2}, {5, 12}},
      {{12, 7}, {3, 7}},
      {{9, 14}, {9, 4}},
      {{2, 2}, {12, 12}},
      {{1, 3}, {18, 8}},
      {{15, 1}, {4, 17}},
      {{6, 6}, {6, 6}},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
    Canvas canvas = canvas_create(40, 20);
    const Pen pen{RED};
    select_pen(canvas, &pen);
    move_to(canvas, c.from.x, c.from.y);
    line_to(canvas, c.to.x, c.to.y);
    // The position moves to the end point although that pixel stays unlit, so a line that follows
    // starts there and draws the joint once.
    EXPECT_EQ(canvas.position.x, c.to.x);
    EXPECT_EQ(canvas.position.y, c.to.y);
    const int32_t dx = std::abs(c.to.x - c.from.x), dy = std::abs(c.to.y - c.from.y);
    const std::vector<Point> lit = lit_pixels(canvas);
    // One pixel per step of the longer axis, start included, end left out, every pixel
    // touching the one before (a connected line), within the bounding box of the two points.
    EXPECT_EQ(static_cast<int32_t>(lit.size()), std::max(dx, dy));
    // With equal end points the line is empty, and its start pixel must stay black too.
    if (std::max(dx, dy) > 0) {
      EXPECT_EQ(canvas_pixel(canvas, c.from.x, c.from.y), RED_PIXEL);
    }
    EXPECT_EQ(canvas_pixel(canvas, c.to.x, c.to.y), 0u);
    for (const Point& p : lit) {
      EXPECT_GE(p.x, std::min(c.from.x, c.to.x));
      EXPECT_LE(p.x, std::max(c.from.x, c.to.x));
      EXPECT_GE(p.y, std::min(c.from.y, c.to.y));
      EXPECT_LE(p.y, std::max(c.from.y, c.to.y));
    }
    for (size_t i = 1; i < lit.size(); ++i) {
      // Looks for another lit pixel among the eight neighbours. The pixel itself is left out, as
      // it would otherwise match at distance 0.
      const bool touches = std::any_of(lit.begin(), lit.end(), [&](const Point& q) {
        return (q.x != lit[i].x || q.y != lit[i].y) && std::abs(q.x - lit[i].x) <= 1 &&
               std::abs(q.y - lit[i].y) <= 1;
      });
      EXPECT_TRUE(touches) << lit[i].x << "," << lit[i].y;
    }
  }
}

TEST(LineTo, StaysInsideTheClip) {
  Canvas canvas = canvas_create(20, 20);
  const Pen pen{RED};
  select_pen(canvas, &pen);
  intersect_clip_rect(canvas, 1, 1, 19, 19);
  move_to(canvas, -5, 10);
  line_to(canvas, 30, 10);  // past both edges: cut to x = 1..18 by the clip
  line_to(canvas, 30, 0);   // wholly outside
  // The first line leaves x = 1 to 18, which is 18 pixels. The second starts at (30, 10), where
  // the first one left the position, and adds none.
  EXPECT_EQ(lit_pixels(canvas).size(), 18u);
  EXPECT_EQ(canvas_pixel(canvas, 0, 10), 0u);
  EXPECT_EQ(canvas_pixel(canvas, 1, 10), RED_PIXEL);
  EXPECT_EQ(canvas_pixel(canvas, 18, 10), RED_PIXEL);
}

TEST(LineTo, WithoutAPenMovesButDrawsNothing) {
  Canvas canvas = canvas_create(10, 10);
  move_to(canvas, 0, 0);
  line_to(canvas, 9, 0);
  EXPECT_TRUE(lit_pixels(canvas).empty());
  EXPECT_EQ(canvas.position.x, 9);
}

TEST(IntersectClipRect, OnlyEverShrinksTheClip) {
  Canvas canvas = canvas_create(560, 430);
  intersect_clip_rect(canvas, 1, 42, 559, 388);
  EXPECT_EQ(canvas.clip.left, 1);
  EXPECT_EQ(canvas.clip.top, 42);
  EXPECT_EQ(canvas.clip.right, 559);
  EXPECT_EQ(canvas.clip.bottom, 388);
  // The larger left and top and the smaller right and bottom win: max(42, 100) moves the top to
  // 100, while the other three sides stay.
  intersect_clip_rect(canvas, -100, 100, 1000, 1000);  // cannot grow it back
  EXPECT_EQ(canvas.clip.left, 1);
  EXPECT_EQ(canvas.clip.top, 100);
  EXPECT_EQ(canvas.clip.right, 559);
  EXPECT_EQ(canvas.clip.bottom, 388);
  intersect_clip_rect(canvas, 600, 0, 700, 50);  // disjoint: nothing can be drawn
  fill_rect(canvas, {0, 0, 560, 430}, Brush{RED});
  EXPECT_TRUE(lit_pixels(canvas).empty());
}

}  // namespace
