#include "tools/icon_art.h"

#include <algorithm>
#include <cmath>

namespace {

// The "V" on the design grid: two strokes from the top corners to the apex, their centre lines
// and half width.
constexpr double TOP = 5;
constexpr double APEX = 26;
constexpr double LEFT_TOP_X = 8.5;
constexpr double RIGHT_TOP_X = 22.5;
constexpr double APEX_X = 15.5;
constexpr double HALF_WIDTH = 2.6;
constexpr double SHADOW_OFFSET = 2;
// Rows left dark across the strokes, as block-art letters are cut by horizontal slits.
constexpr int SLITS[] = {11, 17};

constexpr PaletteColour BLACK{0, 0, 0};
constexpr PaletteColour FRAME_RED{255, 0, 0};
constexpr PaletteColour SHADOW_RED{96, 0, 0};

// A cell's centre in design-grid units; on the design grid itself, the cell's own index.
double to_design(int cell, int grid) {
  return (cell + 0.5) * ICON_ART_GRID / grid - 0.5;
}

// The design row a cell of `grid` stands for, rounded to a whole cell, so that each slit stays
// exactly one row high at every size.
int slit_row(int design_row, int grid) {
  return static_cast<int>(std::lround((design_row + 0.5) * grid / ICON_ART_GRID - 0.5));
}

int shadow_cells(int grid) {
  return std::max(1, static_cast<int>(std::lround(SHADOW_OFFSET * grid / ICON_ART_GRID)));
}

bool in_stroke(int x, int y, int grid) {
  double u = to_design(x, grid);
  double v = to_design(y, grid);
  if (v < TOP || v > APEX) return false;
  double t = (v - TOP) / (APEX - TOP);
  double left = LEFT_TOP_X + t * (APEX_X - LEFT_TOP_X);
  double right = RIGHT_TOP_X + t * (APEX_X - RIGHT_TOP_X);
  return std::fabs(u - left) <= HALF_WIDTH || std::fabs(u - right) <= HALF_WIDTH;
}

bool in_v(int x, int y, int grid) {
  for (int slit : SLITS) {
    if (y == slit_row(slit, grid)) return false;
  }
  return in_stroke(x, y, grid);
}

uint8_t mix(uint8_t a, uint8_t b, double t) {
  return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}

// Strokes run from orange-red at the top to deep red at the apex, lit on their left edge and
// shaded on their right with a half-tone, as block art shades with its light and medium shades.
PaletteColour v_colour(int x, int y, int grid) {
  double t = std::clamp((to_design(y, grid) - TOP) / (APEX - TOP), 0.0, 1.0);
  PaletteColour base{mix(255, 150, t), mix(110, 0, t), mix(40, 0, t)};
  if (!in_v(x - 1, y, grid)) return PaletteColour{255, mix(210, 120, t), mix(160, 60, t)};
  if (!in_v(x + 1, y, grid) && (x + y) % 2 == 0) {
    return PaletteColour{static_cast<uint8_t>(base.r * 2 / 3), static_cast<uint8_t>(base.g / 2), 0};
  }
  return base;
}

}  // namespace

PaletteColour icon_art_colour(int x, int y, int grid) {
  int last = grid - 1;
  if (x == 0 || y == 0 || x == last || y == last) return FRAME_RED;
  if (in_v(x, y, grid)) return v_colour(x, y, grid);
  int shadow = shadow_cells(grid);
  if (in_v(x - shadow, y - shadow, grid) && (x + y) % 2 == 0) return SHADOW_RED;
  return BLACK;
}

bool icon_art_transparent(int x, int y, int grid) {
  int last = grid - 1;
  return (x == 0 || x == last) && (y == 0 || y == last);
}

bool icon_art_letter(int x, int y, int grid) {
  return in_stroke(x, y, grid);
}
