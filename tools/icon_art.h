// The program's icon art, a red "V" in the block-shaded style of text-file art on black inside
// a red frame, drawn on a square grid of any size. At the 32-cell grid it is the window icon
// itself; the smaller grids redraw the same shapes cell by cell, so that every size stays made
// of whole blocks and none is a blurred scaling of another.
#pragma once

#include <cstdint>

#include "platform/icon_image.h"
#include "tools/icon_writer.h"

// The grid the art is designed on: the window icon's own size.
constexpr int ICON_ART_GRID = static_cast<int>(ICON_SIZE);

// The colour of cell (x, y) on a grid of `grid` cells across.
PaletteColour icon_art_colour(int x, int y, int grid);

// Whether cell (x, y) is left out (the frame's rounded corners).
bool icon_art_transparent(int x, int y, int grid);

// Whether cell (x, y) belongs to the letter's strokes, slits left in: the one-colour (symbolic)
// version, whose shape must read at 16 pixels without shading to hold the pieces together.
bool icon_art_letter(int x, int y, int grid);
