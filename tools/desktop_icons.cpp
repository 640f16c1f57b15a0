/*
 * Turns the icon art's per-cell colour, transparency and letter tests into images. The pixel path
 * picks a grid, then repeats each cell over a square block; the two SVG paths walk row by row and
 * merge equal neighbours into rectangles. No state is kept between calls.
 */
#include "tools/desktop_icons.h"

#include <cstdio>

#include "tools/icon_art.h"

namespace {

// The grids the art is drawn on, largest first; the design grid is the largest.
constexpr int GRIDS[] = {ICON_ART_GRID, 24, 16};
constexpr int SYMBOLIC_GRID = 16;
constexpr const char* SYMBOLIC_COLOUR = "#2e3436";  // the colour symbolic icons are drawn in
constexpr uint32_t OPAQUE = 0xFF000000;

// Full alpha goes in the top byte, so pure red becomes 0xFFFF0000.
uint32_t argb(PaletteColour c) {
  return OPAQUE | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

std::string svg_head(int grid) {
  char head[256];
  std::snprintf(head, sizeof head,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                "viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n",
                grid, grid, grid, grid);
  return head;
}

// One rectangle for each run of cells of one colour along a row keeps the file small.
std::string svg_run(int x, int y, int length, const char* colour) {
  char rect[128];
  std::snprintf(rect, sizeof rect,
                "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"%s\"/>\n", x, y, length,
                colour);
  return rect;
}

}  // namespace

// The first match wins, so GRIDS must stay in descending order: 16 divides 48 too, but 24 is tried
// before it.
int desktop_icon_grid(int size) {
  for (int grid : GRIDS) {
    if (size % grid == 0) return grid;
  }
  return 0;
}

RgbaPicture desktop_icon(int size) {
  // The size must have a grid, as the next line divides by it.
  int grid = desktop_icon_grid(size);
  int scale = size / grid;
  RgbaPicture picture{static_cast<uint32_t>(size), static_cast<uint32_t>(size), {}};
  picture.pixels.reserve(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int cx = x / scale;
      int cy = y / scale;
      bool clear = icon_art_transparent(cx, cy, grid);
      picture.pixels.push_back(clear ? 0 : argb(icon_art_colour(cx, cy, grid)));
    }
  }
  return picture;
}

std::string scalable_icon_svg() {
  std::string svg = svg_head(ICON_ART_GRID);
  for (int y = 0; y < ICON_ART_GRID; ++y) {
    int x = 0;
    while (x < ICON_ART_GRID) {
      PaletteColour c = icon_art_colour(x, y, ICON_ART_GRID);
      bool clear = icon_art_transparent(x, y, ICON_ART_GRID);
      int end = x + 1;
      // Colour alone can't end a run: the clear corners report the same red as the frame, so
      // without the transparency test the whole top row would join its corner's run and be
      // dropped.
      while (end < ICON_ART_GRID && icon_art_colour(end, y, ICON_ART_GRID) == c &&
             icon_art_transparent(end, y, ICON_ART_GRID) == clear) {
        ++end;
      }
      if (!clear) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", c.r, c.g, c.b);
        svg += svg_run(x, y, end - x, colour);
      }
      x = end;
    }
  }
  return svg + "</svg>\n";
}

std::string symbolic_icon_svg() {
  std::string svg = svg_head(SYMBOLIC_GRID);
  for (int y = 0; y < SYMBOLIC_GRID; ++y) {
    int x = 0;
    while (x < SYMBOLIC_GRID) {
      // This test ignores the dark slits of the coloured art, so the strokes come out unbroken.
      bool letter = icon_art_letter(x, y, SYMBOLIC_GRID);
      int end = x + 1;
      while (end < SYMBOLIC_GRID && icon_art_letter(end, y, SYMBOLIC_GRID) == letter) ++end;
      // Other cells get no rectangle, which leaves the background transparent.
      if (letter) svg += svg_run(x, y, end - x, SYMBOLIC_COLOUR);
      x = end;
    }
  }
  return svg + "</svg>\n";
}
