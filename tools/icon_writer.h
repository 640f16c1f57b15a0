// Writing our own icon and cursor images: palette images in the device-independent layout
// the icon, cursor and animated cursor formats share, and PAM previews for looking at them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/icon_image.h"
#include "platform/little_endian.h"
#include "tools/write_bytes.h"

struct PaletteColour {
  uint8_t r, g, b;
  bool operator==(const PaletteColour&) const = default;
};

// A 32x32 palette image as drawn: rows top to bottom.
struct IndexedImage {
  uint8_t index[ICON_PIXELS] = {};
  bool transparent[ICON_PIXELS] = {};  // set: the mask hides the pixel
};

void append_fourcc(std::vector<uint8_t>& out, const char (&code)[5]);

// An icon (type 1) or cursor (type 2) directory with one entry for a 32x32 image, up to the
// entry's last field, which the caller appends: the image's offset in a file, or its resource
// id in a group. `first` and `second` are the planes and bits of an icon, the hot spot's x and
// y of a cursor; `colours` is 0 for 256 or more.
std::vector<uint8_t> one_image_directory(uint16_t type, uint8_t colours, uint16_t first,
                                         uint16_t second, uint32_t image_bytes);

// A whole icon or cursor file of that one image: its directory, the image's offset and the
// image's bytes.
std::vector<uint8_t> one_image_file(uint16_t type, uint8_t colours, uint16_t first, uint16_t second,
                                    const std::vector<uint8_t>& image);

// The image as BITMAPINFOHEADER, `palette` (1 << bits entries), colour rows and mask rows;
// bits is 4 or 8.
std::vector<uint8_t> icon_bitmap(const IndexedImage& image,
                                 const std::vector<PaletteColour>& palette, uint16_t bits);

// Decoded pixels (0xAARRGGBB) as a PAM file, each pixel `scale` times over, for ImageMagick.
bool write_preview(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
                   uint32_t scale);
