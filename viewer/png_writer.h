// A drawing surface saved as a PNG picture, through libpng.
#pragma once

#include <string>

#include "platform/canvas.h"

// Writes `canvas` to `path` as an 8-bit RGB PNG. False with a short reason (the system's words,
// or libpng's) when the file cannot be made or written; a regular file that failed part way is
// removed (anything else the path names, a device or a pipe, is left alone).
bool write_png(const Canvas& canvas, const char* path, std::string& reason);
