// --png and --text: the NFO text exported without a window, as a picture drawn the way the
// window draws it, or as UTF-8 text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/canvas.h"
#include "viewer/command_line.h"

// The largest picture --png makes, in pixels (1 GiB of surface): far beyond any NFO.
constexpr int64_t PNG_PIXEL_LIMIT = int64_t{1} << 28;

// The whole text (`length` CP437 bytes) drawn red on black in the built-in OEM font, every line
// at full width, exactly as the window draws it at that place: the picture's (x, y) is what the
// window shows at (x + text left, y + text top). Empty for an empty text.
Canvas text_picture(const uint8_t* text, int32_t length);

// The size of text_picture's picture, (0, 0) to (width, height), without drawing it.
Rect text_picture_size(const uint8_t* text, int32_t length);

// Draws `glyphs` (CP437) as text_picture does and writes the picture to `path` as a PNG.
// Returns the exit code: 0, or 1 after one line on `err` (nothing to draw, too large a
// picture, a file that cannot be written).
int export_picture(const char* path, const std::vector<uint8_t>& glyphs, std::FILE* err);

// Runs --png or --text for `options`: reads FILE (or Vantorell.nfo), then writes the picture to
// options.png_file or the UTF-8 text to `out`. Returns the exit code: 0, or 1 after one line on
// `err`.
int export_command(const ViewerOptions& options, std::FILE* out, std::FILE* err);
