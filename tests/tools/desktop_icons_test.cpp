/*
 * Holds the icon art, the generated pictures and the SVG to one reference, the icon loaded from
 * the window's resources. Pixels are compared as 32-bit values with alpha in the top byte, then
 * red, green and blue, and a clear pixel must be exactly 0. The committed PNG files are compared
 * with the output of desktop_icon, which another test ties to the window icon at sizes drawn on
 * the design grid.
 */
#include "tools/desktop_icons.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/cursor.h"
#include "tools/icon_art.h"

namespace {

constexpr uintptr_t WINDOW_ICON_GROUP = 300;
constexpr uint32_t ALPHA_MASK = 0xFF000000;

struct WindowIcon {
  uint32_t pixels[ICON_PIXELS] = {};
  uint32_t at(int x, int y) const { return pixels[y * ICON_ART_GRID + x]; }
};

// The icon the viewer's window shows, as its own resources give it.
WindowIcon window_icon() {
  WindowIcon icon;
  // EXPECT rather than ASSERT, because a failing ASSERT returns no value and this function must
  // return one.
  EXPECT_TRUE(
      load_icon_rgba(nullptr, reinterpret_cast<const void*>(WINDOW_ICON_GROUP), icon.pixels));
  return icon;
}

std::string committed_png(int size) {
  std::string folder = std::to_string(size) + "x" + std::to_string(size);
  // The macro has to be a string literal, since it is joined to its neighbours at compile time.
  // Size 48 gives a path with /48x48/apps/ in it.
  return std::string(VANTORELL_ICON_THEME_DIR) + "/" + folder + "/apps/" VANTORELL_APP_ID ".png";
}

TEST(DesktopIcons, TheDesignGridIsTheWindowIcon) {
  WindowIcon icon = window_icon();
  for (int y = 0; y < ICON_ART_GRID; ++y) {
    for (int x = 0; x < ICON_ART_GRID; ++x) {
      PaletteColour c = icon_art_colour(x, y, ICON_ART_GRID);
      // With r = 0x12, g = 0x34 and b = 0x56 this is 0xFF123456.
      uint32_t expected = ALPHA_MASK | static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b;
      if (icon_art_transparent(x, y, ICON_ART_GRID)) expected = 0;
      ASSERT_EQ(icon.at(x, y), expected) << "cell " << x << "," << y;
    }
  }
}

// Crisp at every size: each cell of the grid is a whole square of one colour, fully opaque or
// fully clear; where the grid is the design grid, the cells are the window icon's pixels.
TEST(DesktopIcons, EverySizeIsTheArtInWholeSquares) {
  WindowIcon icon = window_icon();
  for (int size : DESKTOP_ICON_SIZES) {
    SCOPED_TRACE(size);
    int grid = desktop_icon_grid(size);
    ASSERT_GT(grid, 0);
    // The size must be a multiple of the grid, or the cells could not all be the same whole number
    // of pixels wide.
    ASSERT_EQ(size % grid, 0);
    int scale = size / grid;
    RgbaPicture picture = desktop_icon(size);
    ASSERT_EQ(picture.width, static_cast<uint32_t>(size));
    ASSERT_EQ(picture.height, static_cast<uint32_t>(size));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        uint32_t p = picture.pixels[y * size + x];
        // Rounds down to the top left pixel of the cell: at scale 3, x = 7 gives 7 - 7 % 3 = 6.
        uint32_t cell_corner = picture.pixels[(y - y % scale) * size + (x - x % scale)];
        ASSERT_EQ(p, cell_corner) << "pixel " << x << "," << y;
        ASSERT_TRUE((p & ALPHA_MASK) == ALPHA_MASK || p == 0) << "pixel " << x << "," << y;
        if (grid == ICON_ART_GRID) {
          ASSERT_EQ(p, icon.at(x / scale, y / scale)) << "pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST(DesktopIcons, TheCommittedPicturesAreTheGeneratorsOutput) {
  for (int size : DESKTOP_ICON_SIZES) {
    RgbaPicture committed;
    std::string reason;
    ASSERT_TRUE(read_png_file(committed_png(size), committed, reason)) << reason;
    RgbaPicture drawn = desktop_icon(size);
    EXPECT_EQ(committed.width, drawn.width) << size;
    EXPECT_EQ(committed.height, drawn.height) << size;
    EXPECT_EQ(committed.pixels, drawn.pixels) << size << ": run make-desktop-icons";
  }
}

// The SVG's cells, read back from its rectangles, draw the window icon.
TEST(DesktopIcons, TheScalableIconDrawsTheWindowIcon) {
  WindowIcon icon = window_icon();
  uint32_t drawn[ICON_PIXELS] = {};
  std::istringstream svg(scalable_icon_svg());
  std::string line;
  int rects = 0;
  while (std::getline(svg, line)) {
    int x = 0, y = 0, width = 0, height = 0;
    unsigned colour = 0;
    // Only a line that yields all five fields counts as a rectangle; other lines of the SVG are
    // skipped.
    if (std::sscanf(line.c_str(), "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#%x\"",
                    &x, &y, &width, &height, &colour) != 5) {
      continue;
    }
    ++rects;
    ASSERT_EQ(height, 1);
    ASSERT_LE(x + width, ICON_ART_GRID);
    // A rectangle is a run of cells in one row. Cells that no rectangle covers stay 0, the value
    // of a clear pixel.
    for (int i = x; i < x + width; ++i) drawn[y * ICON_ART_GRID + i] = ALPHA_MASK | colour;
  }
  EXPECT_GT(rects, 0);
  for (size_t p = 0; p < ICON_PIXELS; ++p) ASSERT_EQ(drawn[p], icon.pixels[p]) << "pixel " << p;
}

}  // namespace
