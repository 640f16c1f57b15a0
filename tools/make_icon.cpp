// make-icon DIRECTORY [PREVIEW.pam]: writes the program's icon, a red "V" in the block-shaded
// style of text-file art on black inside a red frame, 32x32 with 256 colours:
//   vantorell_icon.dib  the image item (BITMAPINFOHEADER, palette, colour and mask rows)
//   vantorell_icon.grp  the group directory that names it as image item 1
//   vantorell.ico       the same image as an icon file, for documents and desktops
// The preview, read back through the program's own reader, is eight times enlarged.
// A developer step: the build embeds the committed files and never runs this.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/icon_image.h"
#include "resources/cursor_and_icon.h"
#include "tools/icon_writer.h"

namespace {

constexpr uint16_t BITS = 8;
constexpr uint32_t PALETTE_SIZE = 1u << BITS;
constexpr uint16_t ICON_DIR_TYPE = 1;
constexpr uint32_t PREVIEW_SCALE = 8;

// The "V": two strokes from the top corners to the apex, their centre lines and half width.
constexpr double TOP = 5;
constexpr double APEX = 26;
constexpr double LEFT_TOP_X = 8.5;
constexpr double RIGHT_TOP_X = 22.5;
constexpr double APEX_X = 15.5;
constexpr double HALF_WIDTH = 2.6;
constexpr int SHADOW_OFFSET = 2;
// Rows left dark across the strokes, as block-art letters are cut by horizontal slits.
constexpr int SLITS[] = {11, 17};

constexpr PaletteColour BLACK{0, 0, 0};
constexpr PaletteColour FRAME_RED{255, 0, 0};
constexpr PaletteColour SHADOW_RED{96, 0, 0};

bool in_v(int x, int y) {
  if (y < TOP || y > APEX) return false;
  for (int slit : SLITS) {
    if (y == slit) return false;
  }
  double t = (y - TOP) / (APEX - TOP);
  double left = LEFT_TOP_X + t * (APEX_X - LEFT_TOP_X);
  double right = RIGHT_TOP_X + t * (APEX_X - RIGHT_TOP_X);
  return std::fabs(x - left) <= HALF_WIDTH || std::fabs(x - right) <= HALF_WIDTH;
}

uint8_t mix(uint8_t a, uint8_t b, double t) {
  return static_cast<uint8_t>(std::lround(a + (b - a) * t));
}

// Strokes run from orange-red at the top to deep red at the apex, lit on their left edge and
// shaded on their right with a half-tone, as block art shades with its light and medium shades.
PaletteColour v_colour(int x, int y) {
  double t = (y - TOP) / (APEX - TOP);
  PaletteColour base{mix(255, 150, t), mix(110, 0, t), mix(40, 0, t)};
  if (!in_v(x - 1, y)) return PaletteColour{255, mix(210, 120, t), mix(160, 60, t)};
  if (!in_v(x + 1, y) && (x + y) % 2 == 0) {
    return PaletteColour{static_cast<uint8_t>(base.r * 2 / 3), static_cast<uint8_t>(base.g / 2), 0};
  }
  return base;
}

PaletteColour pixel_colour(int x, int y) {
  int last = static_cast<int>(ICON_SIZE) - 1;
  if (x == 0 || y == 0 || x == last || y == last) return FRAME_RED;
  if (in_v(x, y)) return v_colour(x, y);
  if (in_v(x - SHADOW_OFFSET, y - SHADOW_OFFSET) && (x + y) % 2 == 0) return SHADOW_RED;
  return BLACK;
}

// The four corner pixels are left out, which rounds the frame.
bool corner(int x, int y) {
  int last = static_cast<int>(ICON_SIZE) - 1;
  return (x == 0 || x == last) && (y == 0 || y == last);
}

bool draw_icon(IndexedImage* image, std::vector<PaletteColour>* palette) {
  std::vector<PaletteColour>& colours = *palette;
  for (int y = 0; y < static_cast<int>(ICON_SIZE); ++y) {
    for (int x = 0; x < static_cast<int>(ICON_SIZE); ++x) {
      size_t p = static_cast<size_t>(y) * ICON_SIZE + x;
      PaletteColour c = pixel_colour(x, y);
      size_t index = 0;
      while (index < colours.size() && colours[index] != c) ++index;
      if (index == colours.size()) colours.push_back(c);
      if (index >= PALETTE_SIZE) return false;
      image->index[p] = static_cast<uint8_t>(index);
      image->transparent[p] = corner(x, y);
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
