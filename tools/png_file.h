// RGBA pictures as PNG files, through libpng's simplified interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture as rows of 0xAARRGGBB pixels, top to bottom.
struct RgbaPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Writes `picture` as an 8-bit RGBA PNG. False with libpng's reason when it cannot.
bool write_png_file(const std::string& path, const RgbaPicture& picture, std::string& reason);

// Reads any PNG as 8-bit RGBA. False with libpng's reason when it cannot.
bool read_png_file(const std::string& path, RgbaPicture& picture, std::string& reason);
