/*
 * Checks the way an icon goes from stored bytes to pixels: the group directory names a 32x32
 * entry, the bitmap decoder turns its DIB into 0xAARRGGBB values, and the resource loader is asked
 * for the same icon by id. The embedded icon is compared with the files on disk and also serves as
 * the sound input that two tables damage in small ways, each case with the exact error text it
 * must give. Images built with the icon writer cover the 1-bit, 4-bit and 32-bit forms, which the
 * embedded 256-colour icon does not have.
 */
#include "platform/icon_image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "cursor_bytes.h"
#include "tools/icon_writer.h"

namespace {

// A transparent pixel must be zero in its colour bits too, not just in its alpha, because the
// tests compare whole values.
constexpr uint32_t CLEAR_PIXEL = 0;
constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t FRAME_RED = 0xFFFF0000;
constexpr uint32_t V_TOP = 0xFFFF6E28;  // the V's colour at the top of its left stroke

// BITMAPINFOHEADER field offsets.
constexpr size_t DIB_SIZE = 0;
constexpr size_t DIB_WIDTH = 4;
// In an icon the stored height counts the colour rows and the mask rows together, so a 32x32 image
// says 64; the damage table expects both 32 and -64 to be refused.
constexpr size_t DIB_HEIGHT = 8;
constexpr size_t DIB_PLANES = 12;
constexpr size_t DIB_BITS = 14;
constexpr size_t DIB_COMPRESSION = 16;
constexpr size_t DIB_COLOURS_USED = 32;

// Row 0 is the top of the picture here, although the DIB stores its rows bottom-up.
uint32_t at(const uint32_t* pixels, uint32_t x, uint32_t y) {
  return pixels[y * ICON_SIZE + x];
}

// Carries the number in the pointer value itself, as MAKEINTRESOURCE does on Windows; it is not
// the address of anything.
const void* integer_id(uintptr_t id) {
  return reinterpret_cast<const void*>(id);
}

TEST(Icon, EmbeddedBytesAreTheCommittedFiles) {
  for (auto [name, bytes] : {std::pair{"vantorell_icon.dib", our_icon_image()},
                             std::pair{"vantorell_icon.grp", our_icon_group()}}) {
    std::ifstream file(std::string(VANTORELL_RESOURCES_DIR) + "/" + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}), bytes) << name;
  }
}

TEST(Icon, OursIsOne32x32ImageOf256ColoursInItem1) {
  IconGroupEntry entry{};
  const char* error = nullptr;
  std::vector<uint8_t> group = our_icon_group();
  // A 6-byte directory header and one 14-byte entry make 20.
  EXPECT_EQ(group.size(), 20u);
  ASSERT_TRUE(read_icon_group(group.data(), group.size(), &entry, &error)) << error;
  EXPECT_EQ(entry.icon_id, 1);
  EXPECT_EQ(entry.bit_count, 8);
  // 40 bytes of header, 256 * 4 of palette, 32 * 32 of pixel indexes and 32 * 4 of mask make 2216.
  EXPECT_EQ(entry.bytes, 2216u);
  EXPECT_EQ(ICON_IMAGE_SIZE, 2216u);
}

TEST(Icon, LoadsFromTheProgramsResources) {
  uint32_t pixels[ICON_PIXELS];
  ASSERT_TRUE(load_icon_rgba(nullptr, integer_id(300), pixels));
  EXPECT_EQ(at(pixels, 0, 0), CLEAR_PIXEL) << "rounded corner";
  EXPECT_EQ(at(pixels, 31, 31), CLEAR_PIXEL) << "rounded corner";
  EXPECT_EQ(at(pixels, 0, 5), FRAME_RED);
  EXPECT_EQ(at(pixels, 1, 1), BLACK);
  EXPECT_EQ(at(pixels, 9, 5), V_TOP);
}

// The address of a local int stands for a module that is neither null nor the program, so even the
// valid id 300 must fail there.
TEST(Icon, MissingItemsLoadNothing) {
  uint32_t pixels[ICON_PIXELS];
  const int foreign = 0;
  EXPECT_FALSE(load_icon_rgba(nullptr, integer_id(301), pixels));
  EXPECT_FALSE(load_icon_rgba(&foreign, integer_id(300), pixels));
  EXPECT_FALSE(load_icon_rgba(nullptr, integer_id(400), pixels)) << "the cursor is no group";
}

struct Damage {
  const char* what;
  // A plain function pointer is enough because the lambdas in the tables capture nothing.
  void (*edit)(std::vector<uint8_t>& bytes);
  const char* error;
};

// The cut sizes sit just under a limit: 39 is one short of the 40-byte header, 2215 one short of
// the whole image. The header size 2217 is one past the end, while 200 lies inside the image but
// leaves 2016 bytes for the 2176 that palette, pixels and mask need.
TEST(Icon, DamagedImagesFailWithTheirFault) {
  const Damage cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "image header is truncated"},
      {"header cut", [](auto& b) { b.resize(39); }, "image header is truncated"},
      {"palette cut", [](auto& b) { b.resize(40 + 1000); },
       "image is shorter than its header says"},
      {"mask cut", [](auto& b) { b.resize(2215); }, "image is shorter than its header says"},
      {"header size too small", [](auto& b) { put_u32(b, DIB_SIZE, 39); },
       "image header has a bad size"},
      {"header size past the end", [](auto& b) { put_u32(b, DIB_SIZE, 2217); },
       "image header has a bad size"},
      {"header size that leaves too little", [](auto& b) { put_u32(b, DIB_SIZE, 200); },
       "image is shorter than its header says"},
      {"width", [](auto& b) { put_u32(b, DIB_WIDTH, 16); }, "image is not 32x32"},
      {"height without the mask", [](auto& b) { put_u32(b, DIB_HEIGHT, 32); },
       "image is not 32x32"},
      {"top-down height", [](auto& b) { put_u32(b, DIB_HEIGHT, static_cast<uint32_t>(-64)); },
       "image is not 32x32"},
      {"planes", [](auto& b) { put_u16(b, DIB_PLANES, 2); }, "image has more than one plane"},
      {"24 bits", [](auto& b) { put_u16(b, DIB_BITS, 24); }, "image has an unsupported bit count"},
      {"32 bits in too few bytes", [](auto& b) { put_u16(b, DIB_BITS, 32); },
       "image is shorter than its header says"},
      {"32 bits with a palette",
       [](auto& b) {
         // The data is as short for 32 bits as in the case above, so this also fixes the order of
         // the checks: the palette fault must be reported before the missing bytes.
         put_u16(b, DIB_BITS, 32);
         put_u32(b, DIB_COLOURS_USED, 256);
       },
       "image with alpha has a palette"},
      {"compressed", [](auto& b) { put_u32(b, DIB_COMPRESSION, 1); }, "image is compressed"},
      {"palette too large", [](auto& b) { put_u32(b, DIB_COLOURS_USED, 257); },
       "palette is larger than the bit count allows"},
      {"palette shorter than the colours used", [](auto& b) { put_u32(b, DIB_COLOURS_USED, 10); },
       "pixel names a colour past the palette"},
  };
  for (const Damage& c : cases) {
    // A fresh copy for each case keeps one edit from leaking into the next.
    std::vector<uint8_t> bytes = our_icon_image();
    c.edit(bytes);
    uint32_t pixels[ICON_PIXELS];
    const char* error = nullptr;
    EXPECT_FALSE(decode_icon_bitmap(bytes.data(), bytes.size(), pixels, &error)) << c.what;
    EXPECT_STREQ(error, c.error) << c.what;
  }
}

// Two entries would need 6 + 2 * 14 = 34 bytes where 20 are stored. Bytes 6 and 7 are the first
// entry's width and height.
TEST(Icon, DamagedGroupsFailWithTheirFault) {
  const Damage cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "icon group is truncated"},
      {"entry cut", [](auto& b) { b.resize(19); }, "icon group is truncated"},
      {"cursor directory", [](auto& b) { put_u16(b, 2, 2); }, "not an icon group"},
      {"reserved word", [](auto& b) { put_u16(b, 0, 1); }, "not an icon group"},
      {"no entries", [](auto& b) { put_u16(b, 4, 0); }, "icon group is empty"},
      {"two entries, one stored", [](auto& b) { put_u16(b, 4, 2); }, "icon group is truncated"},
      {"only a 16x16 entry", [](auto& b) { b[6] = b[7] = 16; }, "icon group has no 32x32 image"},
  };
  for (const Damage& c : cases) {
    std::vector<uint8_t> bytes = our_icon_group();
    c.edit(bytes);
    IconGroupEntry entry{};
    const char* error = nullptr;
    EXPECT_FALSE(read_icon_group(bytes.data(), bytes.size(), &entry, &error)) << c.what;
    EXPECT_STREQ(error, c.error) << c.what;
  }
}

// A two-colour pattern: colour 1 on the diagonal, the right half masked.
IndexedImage diagonal() {
  IndexedImage image;
  for (uint32_t y = 0; y < ICON_SIZE; ++y) {
    for (uint32_t x = 0; x < ICON_SIZE; ++x) {
      image.index[y * ICON_SIZE + x] = x == y ? 1 : 0;
      image.transparent[y * ICON_SIZE + x] = x >= ICON_SIZE / 2;
    }
  }
  return image;
}

// The pixel at 3,3 lies on the diagonal and shows colour 1; read upside down it would come from
// row 28 and show colour 0. The one at 20,20 is on the diagonal too, but the mask clears it.
TEST(Icon, PaletteImagesOfOneAndFourBitsDecode) {
  const std::vector<PaletteColour> palette = {{0x10, 0x20, 0x30}, {0xC0, 0xB0, 0xA0}};
  for (uint16_t bits : {1, 4, 8}) {
    std::vector<uint8_t> bytes = icon_bitmap(diagonal(), palette, bits);
    uint32_t pixels[ICON_PIXELS];
    const char* error = nullptr;
    ASSERT_TRUE(decode_icon_bitmap(bytes.data(), bytes.size(), pixels, &error)) << bits << error;
    EXPECT_EQ(at(pixels, 3, 3), 0xFFC0B0A0u) << bits;
    EXPECT_EQ(at(pixels, 4, 3), 0xFF102030u) << bits;
    EXPECT_EQ(at(pixels, 20, 20), CLEAR_PIXEL) << bits;
    EXPECT_EQ(at(pixels, 15, 0), 0xFF102030u) << bits << ": rows are stored bottom-up";
  }
}

// A 32-bit image: every pixel's colour from its position, with `alpha`; the mask hides the
// right half.
std::vector<uint8_t> alpha_image(uint8_t alpha) {
  std::vector<uint8_t> bytes = icon_bitmap(diagonal(), {}, 1);
  put_u16(bytes, DIB_BITS, 32);
  // Only the 40-byte header is kept; the 1-bit pixels and mask behind it make way for the 32-bit
  // ones.
  bytes.resize(40);
  // Counts from row 31 down to 0, since the bottom row is stored first; testing before the
  // decrement keeps the unsigned y from wrapping inside the loop.
  for (uint32_t y = ICON_SIZE; y-- > 0;) {
    for (uint32_t x = 0; x < ICON_SIZE; ++x) {
      // The bytes go in as blue, green, red, alpha, so x = 5, y = 9 and alpha 0x80 read back as
      // 0x80770905.
      bytes.insert(bytes.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x77, alpha});
    }
  }
  std::vector<uint8_t> mask = icon_bitmap(diagonal(), {{0, 0, 0}, {0, 0, 0}}, 1);
  // The mask is the last 128 bytes of the image: 32 rows of 32 bits, 4 bytes each.
  bytes.insert(bytes.end(), mask.end() - 4 * ICON_SIZE, mask.end());
  return bytes;
}

TEST(Icon, AlphaImagesUseTheirAlphaOrElseTheMask) {
  uint32_t pixels[ICON_PIXELS];
  const char* error = nullptr;
  std::vector<uint8_t> with_alpha = alpha_image(0x80);
  ASSERT_TRUE(decode_icon_bitmap(with_alpha.data(), with_alpha.size(), pixels, &error)) << error;
  EXPECT_EQ(at(pixels, 5, 9), 0x80770905u);
  EXPECT_EQ(at(pixels, 20, 9), 0x80770914u) << "alpha overrides the mask";
  // With alpha zero in every pixel the image counts as having none: the mask decides, and unmasked
  // pixels come out opaque.
  std::vector<uint8_t> no_alpha = alpha_image(0);
  ASSERT_TRUE(decode_icon_bitmap(no_alpha.data(), no_alpha.size(), pixels, &error)) << error;
  EXPECT_EQ(at(pixels, 5, 9), 0xFF770905u);
  EXPECT_EQ(at(pixels, 20, 9), CLEAR_PIXEL);
}

}  // namespace
