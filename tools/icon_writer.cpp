/*
 * Builds icon and cursor data in memory, field by field in file order. icon_bitmap turns a palette
 * image into header, palette, colour rows and mask rows; one_image_file puts a directory and an
 * offset in front of such bytes, while one_image_directory alone serves callers that end the entry
 * differently. write_preview stands apart: it takes decoded pixels and writes to disk.
 */
#include "tools/icon_writer.h"

namespace {

constexpr uint32_t BITMAP_INFO_HEADER_SIZE = 40;
constexpr uint32_t MASK_ROW_BYTES = 4;  // 32 one-bit pixels

// Rows are padded to whole 32-bit words: 4 bits give (128 + 31) / 32 * 4 = 16 bytes, 8 bits give
// 32.
size_t row_bytes(uint16_t bits) {
  return (ICON_SIZE * bits + 31) / 32 * 4;
}

}  // namespace

// The array's fifth char is the terminating zero, which is not copied.
void append_fourcc(std::vector<uint8_t>& out, const char (&code)[5]) {
  out.insert(out.end(), code, code + 4);
}

std::vector<uint8_t> one_image_directory(uint16_t type, uint8_t colours, uint16_t first,
                                         uint16_t second, uint32_t image_bytes) {
  std::vector<uint8_t> out;
  append_le16(out, 0);
  append_le16(out, type);
  append_le16(out, 1);  // one image
  out.push_back(ICON_SIZE);
  out.push_back(ICON_SIZE);
  out.push_back(colours);
  out.push_back(0);
  append_le16(out, first);
  append_le16(out, second);
  append_le32(out, image_bytes);
  return out;
}

std::vector<uint8_t> one_image_file(uint16_t type, uint8_t colours, uint16_t first, uint16_t second,
                                    const std::vector<uint8_t>& image) {
  std::vector<uint8_t> out =
      one_image_directory(type, colours, first, second, static_cast<uint32_t>(image.size()));
  // The size is taken before the append: 18 directory bytes plus this 4-byte field put the image
  // at offset 22.
  append_le32(out, static_cast<uint32_t>(out.size() + sizeof(uint32_t)));  // right after this
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

std::vector<uint8_t> icon_bitmap(const IndexedImage& image,
                                 const std::vector<PaletteColour>& palette, uint16_t bits) {
  std::vector<uint8_t> out;
  append_le32(out, BITMAP_INFO_HEADER_SIZE);
  append_le32(out, ICON_SIZE);
  append_le32(out, 2 * ICON_SIZE);  // colour rows and mask rows
  append_le16(out, 1);              // planes
  append_le16(out, bits);
  append_le32(out, 0);  // uncompressed
  append_le32(out, static_cast<uint32_t>((row_bytes(bits) + MASK_ROW_BYTES) * ICON_SIZE));
  append_le32(out, 0);  // resolution: unused
  append_le32(out, 0);
  append_le32(out, 0);  // every palette entry is used
  append_le32(out, 0);
  // The table gets 1 << bits entries whatever the palette's length, as the header promises a full
  // one: a short palette is filled up with black, a long one cut off.
  for (uint32_t i = 0; i < 1u << bits; ++i) {
    PaletteColour c = i < palette.size() ? palette[i] : PaletteColour{0, 0, 0};
    out.insert(out.end(), {c.b, c.g, c.r, 0});
  }
  // Both sets of rows are stored bottom-up. Hidden pixels keep colour 0 so that the system's
  // mask rule (AND, then XOR) leaves the screen as it was.
  for (uint32_t y = ICON_SIZE; y-- > 0;) {
    std::vector<uint8_t> row(row_bytes(bits), 0);
    for (uint32_t x = 0; x < ICON_SIZE; ++x) {
      size_t p = y * ICON_SIZE + x;
      uint32_t value = image.transparent[p] ? 0 : image.index[p];
      uint32_t bit = x * bits;
      // The left pixel takes the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0. An index
      // must fit in `bits`, or it spoils its neighbour or loses its top.
      row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | value << (8 - bits - bit % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  for (uint32_t y = ICON_SIZE; y-- > 0;) {
    uint8_t row[MASK_ROW_BYTES] = {};
    for (uint32_t x = 0; x < ICON_SIZE; ++x) {
      if (image.transparent[y * ICON_SIZE + x]) row[x / 8] |= static_cast<uint8_t>(0x80 >> x % 8);
    }
    out.insert(out.end(), row, row + MASK_ROW_BYTES);
  }
  return out;
}

bool write_preview(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
                   uint32_t scale) {
  std::string header = "P7\nWIDTH " + std::to_string(width * scale) + "\nHEIGHT " +
                       std::to_string(height * scale) +
                       "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  std::vector<uint8_t> bytes(header.begin(), header.end());
  for (uint32_t y = 0; y < height * scale; ++y) {
    for (uint32_t x = 0; x < width * scale; ++x) {
      // Integer division repeats pixels: at scale 4, output columns 0 to 3 all read source column
      // 0.
      uint32_t p = pixels[y / scale * width + x / scale];
      bytes.insert(bytes.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                 static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
    }
  }
  return write_bytes(path, bytes);
}
