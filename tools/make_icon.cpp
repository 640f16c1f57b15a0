// make-icon DIRECTORY [PREVIEW.pam]: writes the program's icon (tools/icon_art.h), 32x32 with
// 256 colours:
//   vantorell_icon.dib  the image item (BITMAPINFOHEADER, palette, colour and mask rows)
//   vantorell_icon.grp  the group directory that names it as image item 1
//   vantorell.ico       the same image as an icon file, for documents and desktops
// The preview, read back through the program's own reader, is eight times enlarged.
// A developer step: the build embeds the committed files and never runs this.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/icon_image.h"
#include "resources/cursor_and_icon.h"
#include "tools/icon_art.h"
#include "tools/icon_writer.h"

namespace {

constexpr uint16_t BITS = 8;
constexpr uint32_t PALETTE_SIZE = 1u << BITS;
constexpr uint16_t ICON_DIR_TYPE = 1;
constexpr uint32_t PREVIEW_SCALE = 8;

bool draw_icon(IndexedImage* image, std::vector<PaletteColour>* palette) {
  std::vector<PaletteColour>& colours = *palette;
  for (int y = 0; y < static_cast<int>(ICON_SIZE); ++y) {
    for (int x = 0; x < static_cast<int>(ICON_SIZE); ++x) {
      size_t p = static_cast<size_t>(y) * ICON_SIZE + x;
      PaletteColour c = icon_art_colour(x, y, static_cast<int>(ICON_SIZE));
      size_t index = 0;
      while (index < colours.size() && colours[index] != c) ++index;
      if (index == colours.size()) colours.push_back(c);
      if (index >= PALETTE_SIZE) return false;
      image->index[p] = static_cast<uint8_t>(index);
      image->transparent[p] = icon_art_transparent(x, y, static_cast<int>(ICON_SIZE));
    }
  }
  return true;
}

std::vector<uint8_t> icon_group(const std::vector<uint8_t>& bitmap) {
  std::vector<uint8_t> out =
      one_image_directory(ICON_DIR_TYPE, 0, 1, BITS, static_cast<uint32_t>(bitmap.size()));
  append_le16(out, static_cast<uint16_t>(ICON_IMAGE_RESOURCE_ID));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make-icon DIRECTORY [PREVIEW.pam]\n");
    return 2;
  }
  IndexedImage image;
  std::vector<PaletteColour> palette;
  if (!draw_icon(&image, &palette)) {
    std::fprintf(stderr, "make-icon: the design needs more than %u colours\n", PALETTE_SIZE);
    return 1;
  }
  std::vector<uint8_t> bitmap = icon_bitmap(image, palette, BITS);
  uint32_t check[ICON_PIXELS];
  const char* error = nullptr;
  if (!decode_icon_bitmap(bitmap.data(), bitmap.size(), check, &error)) {
    std::fprintf(stderr, "make-icon: the icon does not read back: %s\n", error);
    return 1;
  }
  std::string dir = argv[1];
  if (!write_bytes(dir + "/vantorell_icon.dib", bitmap) ||
      !write_bytes(dir + "/vantorell_icon.grp", icon_group(bitmap)) ||
      !write_bytes(dir + "/vantorell.ico", one_image_file(ICON_DIR_TYPE, 0, 1, BITS, bitmap))) {
    return 1;
  }
  if (argc == 3 && !write_preview(argv[2], check, ICON_SIZE, ICON_SIZE, PREVIEW_SCALE)) return 1;
  std::printf("%s: image %zu bytes, %zu colours\n", dir.c_str(), bitmap.size(), palette.size());
  return 0;
}
