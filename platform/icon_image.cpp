/*
 * Decodes 32x32 icon and cursor images held in memory into top-down ARGB pixels, and finds the
 * 32x32 entry in an icon group. Both directory readers settle on the first entry of that size. For
 * a cursor, the entry's offset leads straight to the bitmap decoder; for an icon group, the caller
 * gets an id and size with which to find the image. Header reads are checked in batches through
 * the reader's `failed` flag, and each failure returns false with a fixed text in `*error`.
 */
#include "platform/icon_image.h"

#include "platform/byte_reader.h"

namespace {

constexpr uint32_t BITMAP_INFO_HEADER_SIZE = 40;
constexpr uint32_t BI_RGB = 0;               // uncompressed
constexpr uint32_t PALETTE_ENTRY_BYTES = 4;  // blue, green, red, unused
constexpr uint32_t MAX_PALETTE_BITS = 8;
constexpr uint32_t ALPHA_BITS = 32;
constexpr uint32_t MASK_BITS = 1;

constexpr uint16_t ICON_DIR_TYPE_ICON = 1;
constexpr uint16_t ICON_DIR_TYPE_CURSOR = 2;
constexpr size_t CURSOR_DIR_ENTRY_BYTES = 16;
constexpr size_t GROUP_DIR_ENTRY_BYTES = 14;

constexpr uint32_t OPAQUE_ALPHA = 0xFF000000;
constexpr uint32_t TRANSPARENT_PIXEL = 0;

// Bytes in one stored row: rows pad to a whole 32-bit word.
constexpr size_t row_bytes(uint32_t bits_per_pixel) {
  // For 32 pixels this gives 4 bytes at 1 bit, 16 at 4 bits and 128 at 32 bits.
  return (ICON_SIZE * bits_per_pixel + 31) / 32 * 4;
}

bool fault(const char** error, const char* text) {
  *error = text;
  return false;
}

uint32_t argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
         static_cast<uint32_t>(g) << 8 | b;
}

// The value of pixel `x` in a stored row of `bits`-wide values (1, 4 or 8), leftmost in the
// high bits of each byte.
uint32_t packed_value(const uint8_t* row, uint32_t x, uint32_t bits) {
  uint32_t bit = x * bits;
  // Widths of 1, 4 and 8 never straddle a byte. At 4 bits, pixel 5 starts at bit 20, so the shift
  // is 0 and it is the low half of byte 2; pixel 4 gets shift 4, the high half.
  uint32_t shift = 8 - bits - bit % 8;
  return row[bit / 8] >> shift & ((1u << bits) - 1);
}

// A width or height as the directories store it, in one byte: 0 stands for 256.
uint32_t directory_extent(uint8_t value) {
  return value == 0 ? 256 : value;
}

}  // namespace

bool decode_icon_bitmap(const uint8_t* data, size_t size, uint32_t pixels[ICON_PIXELS],
                        const char** error) {
  ByteReader in{data, size};
  uint32_t header_size = in.u32();
  auto width = static_cast<int32_t>(in.u32());
  // Read as signed, so a top-down bitmap, marked by a negative height, fails the size test below.
  auto height = static_cast<int32_t>(in.u32());
  uint16_t planes = in.u16();
  uint16_t bits = in.u16();
  uint32_t compression = in.u32();
  in.skip(12);  // image size, resolution: not needed to read the rows
  uint32_t colours_used = in.u32();
  in.skip(4);  // important colours
  if (in.failed) return fault(error, "image header is truncated");
  // A header longer than 40 bytes is accepted; the upper bound keeps the later jump to its end
  // inside the data.
  if (header_size < BITMAP_INFO_HEADER_SIZE || header_size > size) {
    return fault(error, "image header has a bad size");
  }
  // The stored height covers the colour rows and the mask rows.
  if (width != static_cast<int32_t>(ICON_SIZE) || height != static_cast<int32_t>(2 * ICON_SIZE)) {
    return fault(error, "image is not 32x32");
  }
  if (planes != 1) return fault(error, "image has more than one plane");
  if (bits != 1 && bits != 4 && bits != 8 && bits != ALPHA_BITS) {
    return fault(error, "image has an unsupported bit count");
  }
  if (compression != BI_RGB) return fault(error, "image is compressed");

  uint32_t palette_size = 0;
  if (bits <= MAX_PALETTE_BITS) {
    uint32_t full = 1u << bits;
    if (colours_used > full) return fault(error, "palette is larger than the bit count allows");
    // Zero means a full palette: 16 entries at 4 bits.
    palette_size = colours_used == 0 ? full : colours_used;
  } else if (colours_used != 0) {
    return fault(error, "image with alpha has a palette");
  }

  // Jumps by the stated size, so extra fields of a longer header are passed over. Palette, colour
  // rows and mask rows then follow in that order: 64 + 512 + 128 bytes for a 4-bit image with a
  // full palette.
  in.pos = header_size;
  ByteReader palette = in.take(size_t{palette_size} * PALETTE_ENTRY_BYTES);
  ByteReader colour = in.take(row_bytes(bits) * ICON_SIZE);
  // The mask rows must be present even at 32 bits, where they may go unused.
  ByteReader mask = in.take(row_bytes(MASK_BITS) * ICON_SIZE);
  if (in.failed) return fault(error, "image is shorter than its header says");

  bool has_alpha = false;
  if (bits == ALPHA_BITS) {
    // Looks at every fourth byte, the alpha of each pixel. If all are zero the alpha carries
    // nothing, and the mask decides transparency instead; otherwise the whole image would come out
    // invisible.
    for (size_t i = 3; i < colour.size; i += 4) has_alpha |= colour.data[i] != 0;
  }
  for (uint32_t y = 0; y < ICON_SIZE; ++y) {
    // Stored bottom-up.
    const uint8_t* colour_row = colour.data + (ICON_SIZE - 1 - y) * row_bytes(bits);
    const uint8_t* mask_row = mask.data + (ICON_SIZE - 1 - y) * row_bytes(MASK_BITS);
    for (uint32_t x = 0; x < ICON_SIZE; ++x) {
      uint32_t& out = pixels[y * ICON_SIZE + x];
      bool masked = packed_value(mask_row, x, MASK_BITS) != 0;
      if (bits == ALPHA_BITS) {
        const uint8_t* p = colour_row + x * 4;
        if (has_alpha) {
          // Stored order is blue, green, red, alpha. The mask is ignored here.
          out = argb(p[3], p[2], p[1], p[0]);
        } else {
          out = masked ? TRANSPARENT_PIXEL : OPAQUE_ALPHA | argb(0, p[2], p[1], p[0]);
        }
        continue;
      }
      uint32_t index = packed_value(colour_row, x, bits);
      // A short palette leaves some indices without an entry: with 10 colours at 4 bits, 10 to 15
      // are refused, even under the mask. Pixels already written stay in the output on this
      // failure.
      if (index >= palette_size) return fault(error, "pixel names a colour past the palette");
      const uint8_t* entry = palette.data + index * PALETTE_ENTRY_BYTES;
      out = masked ? TRANSPARENT_PIXEL : OPAQUE_ALPHA | argb(0, entry[2], entry[1], entry[0]);
    }
  }
  return true;
}

bool decode_cursor_file(const uint8_t* data, size_t size, uint32_t pixels[ICON_PIXELS],
                        uint16_t* hot_x, uint16_t* hot_y, const char** error) {
  ByteReader in{data, size};
  uint16_t reserved = in.u16();
  uint16_t type = in.u16();
  uint16_t count = in.u16();
  if (in.failed) return fault(error, "cursor directory is truncated");
  if (reserved != 0 || type != ICON_DIR_TYPE_CURSOR) return fault(error, "frame is not a cursor");
  if (count == 0) return fault(error, "cursor holds no image");
  // Checking the whole directory first means the reads in the loop cannot run out.
  if (size_t{count} * CURSOR_DIR_ENTRY_BYTES > in.left()) {
    return fault(error, "cursor directory is truncated");
  }
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t width = directory_extent(in.u8());
    uint32_t height = directory_extent(in.u8());
    in.skip(2);  // colour count, reserved
    // In a cursor's directory these two words are the hot spot.
    uint16_t x = in.u16();
    uint16_t y = in.u16();
    uint32_t bytes = in.u32();
    uint32_t offset = in.u32();
    // Tested only after the full entry is read, so the reader already stands at the next one.
    if (width != ICON_SIZE || height != ICON_SIZE) continue;
    if (x >= ICON_SIZE || y >= ICON_SIZE) return fault(error, "hot spot lies outside the image");
    // The offset is tested first so that `size - offset` cannot wrap: with 1000 bytes and offset
    // 900, at most 100 may follow.
    if (offset > size || bytes > size - offset) {
      return fault(error, "cursor image lies outside the frame");
    }
    *hot_x = x;
    *hot_y = y;
    // The hot spot has been stored by now, so it is set even when the decoding fails.
    return decode_icon_bitmap(data + offset, bytes, pixels, error);
  }
  return fault(error, "cursor has no 32x32 image");
}

bool read_icon_group(const uint8_t* data, size_t size, IconGroupEntry* entry, const char** error) {
  ByteReader in{data, size};
  uint16_t reserved = in.u16();
  uint16_t type = in.u16();
  uint16_t count = in.u16();
  if (in.failed) return fault(error, "icon group is truncated");
  if (reserved != 0 || type != ICON_DIR_TYPE_ICON) return fault(error, "not an icon group");
  if (count == 0) return fault(error, "icon group is empty");
  // Group entries are 14 bytes, not 16, because they end in a 16-bit id where a cursor file has a
  // 32-bit offset.
  if (size_t{count} * GROUP_DIR_ENTRY_BYTES > in.left()) {
    return fault(error, "icon group is truncated");
  }
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t width = directory_extent(in.u8());
    uint32_t height = directory_extent(in.u8());
    in.skip(4);  // colour count, reserved, planes
    uint16_t bits = in.u16();
    uint32_t bytes = in.u32();
    uint16_t id = in.u16();
    if (width != ICON_SIZE || height != ICON_SIZE) continue;
    *entry = IconGroupEntry{id, bytes, bits};
    // The first match wins whatever its bit count; a deeper 32x32 image later in the group is not
    // considered.
    return true;
  }
  return fault(error, "icon group has no 32x32 image");
}
