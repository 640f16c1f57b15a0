// Readers of the icon and cursor image formats: the device-independent image inside an icon
// or cursor, a cursor file (one frame of an animated cursor) and an icon group directory. Pure
// functions over bytes; each checks every field against the bytes it was given and says what
// is wrong in a short static text.
//
// Only 32x32 images are read (the size of the cursor and icon we show); other sizes are
// refused, not scaled. Colours: 1, 4 or 8 bits per pixel through a palette, or 32 bits with
// alpha. A set mask bit makes the pixel transparent (the system's inverted-screen pixels have
// no counterpart in a colour cursor).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cursor.h"

constexpr size_t ICON_PIXELS = ICON_SIZE * ICON_SIZE;

// Decodes a BITMAPINFOHEADER image with its palette, colour rows and mask rows (both stored
// bottom-up) into `pixels`: rows top to bottom, 0xAARRGGBB. On failure *error names the fault.
bool decode_icon_bitmap(const uint8_t* data, size_t size, uint32_t pixels[ICON_PIXELS],
                        const char** error);

// Decodes a cursor file (an icon directory of type 2): its 32x32 image and that image's hot
// spot, in pixels from the top left.
bool decode_cursor_file(const uint8_t* data, size_t size, uint32_t pixels[ICON_PIXELS],
                        uint16_t* hot_x, uint16_t* hot_y, const char** error);

// What an icon group directory says of its 32x32 image.
struct IconGroupEntry {
  uint16_t icon_id;    // the RT_ICON item that holds the image
  uint32_t bytes;      // the image's size
  uint16_t bit_count;  // bits per pixel
};

// Reads an icon group directory (RT_GROUP_ICON) and finds its first 32x32 entry.
bool read_icon_group(const uint8_t* data, size_t size, IconGroupEntry* entry, const char** error);
