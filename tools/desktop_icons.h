// The icon theme's images of the program: the icon art (tools/icon_art.h) at every size the
// desktop's hicolor theme has, a scalable version and a one-colour symbolic one.
#pragma once

#include <string>

#include "tools/png_file.h"

// The hicolor theme's fixed sizes we draw, in pixels.
constexpr int DESKTOP_ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// The grid `size` is drawn on: the largest grid of the art that divides it, so that every cell
// becomes a whole square of pixels. 0 when none does.
int desktop_icon_grid(int size);

// The art at `size` pixels across (one of DESKTOP_ICON_SIZES), each grid cell a square of
// size / grid pixels; the corners left out are fully transparent.
RgbaPicture desktop_icon(int size);

// The design grid as an SVG of square cells that draws crisp at any size.
std::string scalable_icon_svg();

// The letter alone on the smallest grid, in the one colour symbolic icons are drawn in (the
// desktop recolours them to its theme).
std::string symbolic_icon_svg();
