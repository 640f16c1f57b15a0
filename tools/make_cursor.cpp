// make-cursor OUTPUT.ani [PREVIEW.pam]: writes the program's animated cursor, a red comet
// circling a crosshair whose centre is the hot spot, as a RIFF "ACON" file of 24 cursor
// frames (32x32, 16 colours), one jiffy each. Its title has an odd length, so readers meet a
// padded chunk. The preview, read back through the program's own reader, shows all frames in
// a sheet of 6 by 4, four times enlarged.
// A developer step: the build embeds the committed file and never runs this.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/animated_cursor.h"
#include "tools/icon_writer.h"

namespace {

constexpr uint32_t FRAMES = 24;
constexpr uint32_t JIFFIES_PER_FRAME = 1;
constexpr uint16_t HOT_SPOT = 16;  // x and y: the crosshair's centre
constexpr uint16_t BITS = 4;
constexpr uint32_t ANI_HEADER_BYTES = 36;
constexpr uint32_t AF_ICON = 0x1;
constexpr uint16_t CURSOR_DIR_TYPE = 2;
constexpr double PI = 3.14159265358979323846;

// Ring radii and the part of the circle the comet's tail covers, degrees.
constexpr double RING_INNER = 8.6;
constexpr double RING_OUTER = 12.4;
constexpr double TAIL_DEGREES = 270;
constexpr int ARM_FIRST = 2;  // crosshair arms from this distance from the centre
constexpr int ARM_LAST = 5;

// Colour indexes.
constexpr uint8_t OUTLINE = 0;
constexpr uint8_t DIM_RING = 1;
constexpr uint8_t TAIL_DARKEST = 2;
constexpr uint8_t HEAD = 13;
constexpr uint8_t ARM = 11;
constexpr uint8_t CENTRE = 14;

const std::vector<PaletteColour> PALETTE = {
    {0x00, 0x00, 0x00}, {0x38, 0x04, 0x04}, {0x58, 0x06, 0x02}, {0x78, 0x0a, 0x02},
    {0x98, 0x10, 0x02}, {0xb8, 0x16, 0x02}, {0xd8, 0x20, 0x04}, {0xf0, 0x30, 0x06},
    {0xff, 0x48, 0x0c}, {0xff, 0x64, 0x14}, {0xff, 0x84, 0x20}, {0xff, 0xa8, 0x30},
    {0xff, 0xcc, 0x50}, {0xff, 0xee, 0x98}, {0xff, 0xff, 0xff}, {0x80, 0x80, 0x80},
};

IndexedImage draw_frame(uint32_t frame) {
  IndexedImage image;
  std::vector<bool> drawn(ICON_PIXELS, false);
  double head = 360.0 * frame / FRAMES;  // clockwise on screen, from the right
  for (int y = 0; y < static_cast<int>(ICON_SIZE); ++y) {
    for (int x = 0; x < static_cast<int>(ICON_SIZE); ++x) {
      size_t p = static_cast<size_t>(y) * ICON_SIZE + x;
      int dx = x - HOT_SPOT;
      int dy = y - HOT_SPOT;
      double distance = std::hypot(dx, dy);
      if (distance >= RING_INNER && distance <= RING_OUTER) {
        double angle = std::atan2(dy, dx) * 180 / PI;
        double behind = std::fmod(head - angle + 720, 360);
        if (behind < TAIL_DEGREES) {
          double strength = 1 - behind / TAIL_DEGREES;
          image.index[p] =
              static_cast<uint8_t>(TAIL_DARKEST + std::lround(strength * (HEAD - TAIL_DARKEST)));
        } else {
          image.index[p] = DIM_RING;
        }
        drawn[p] = true;
      }
      int along = std::abs(dx) + std::abs(dy);
      bool on_arm = (dx == 0 || dy == 0) && along >= ARM_FIRST && along <= ARM_LAST;
      if (on_arm) image.index[p] = ARM;
      if (along == 0) image.index[p] = CENTRE;
      drawn[p] = drawn[p] || on_arm || along == 0;
    }
  }
  // A black outline keeps the cursor visible on light and dark backgrounds alike.
  for (int y = 0; y < static_cast<int>(ICON_SIZE); ++y) {
    for (int x = 0; x < static_cast<int>(ICON_SIZE); ++x) {
      size_t p = static_cast<size_t>(y) * ICON_SIZE + x;
      if (drawn[p]) continue;
      bool beside = false;
      for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx) {
          if (nx < 0 || ny < 0 || nx >= static_cast<int>(ICON_SIZE) ||
              ny >= static_cast<int>(ICON_SIZE)) {
            continue;
          }
          beside = beside || drawn[static_cast<size_t>(ny) * ICON_SIZE + nx];
        }
      }
      image.index[p] = OUTLINE;
      image.transparent[p] = !beside;
    }
  }
  return image;
}

std::vector<uint8_t> cursor_file(const IndexedImage& image) {
  return one_image_file(CURSOR_DIR_TYPE, 1 << BITS, HOT_SPOT, HOT_SPOT,
                        icon_bitmap(image, PALETTE, BITS));
}

// A chunk: id, size, body and the pad byte that brings an odd body to an even length.
void append_chunk(std::vector<uint8_t>& out, const char (&id)[5],
                  const std::vector<uint8_t>& body) {
  append_fourcc(out, id);
  append_le32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) out.push_back(0);
}

std::vector<uint8_t> text_chunk_body(const char* text) {
  std::string s(text);
  std::vector<uint8_t> body(s.begin(), s.end());
  body.push_back(0);
  return body;
}

std::vector<uint8_t> animated_cursor() {
  std::vector<uint8_t> header;
  append_le32(header, ANI_HEADER_BYTES);
  append_le32(header, FRAMES);
  append_le32(header, FRAMES);  // steps: each frame once, in order
  append_le32(header, ICON_SIZE);
  append_le32(header, ICON_SIZE);
  append_le32(header, BITS);
  append_le32(header, 1);  // planes
  append_le32(header, JIFFIES_PER_FRAME);
  append_le32(header, AF_ICON);

  std::vector<uint8_t> info;
  append_fourcc(info, "INFO");
  append_chunk(info, "INAM", text_chunk_body("Vantorell cursor"));
  append_chunk(info, "IART", text_chunk_body("Vantorell"));

  std::vector<uint8_t> frames;
  append_fourcc(frames, "fram");
  for (uint32_t i = 0; i < FRAMES; ++i) append_chunk(frames, "icon", cursor_file(draw_frame(i)));

  std::vector<uint8_t> form;
  append_fourcc(form, "ACON");
  append_chunk(form, "LIST", info);
  append_chunk(form, "anih", header);
  append_chunk(form, "LIST", frames);
  std::vector<uint8_t> file;
  append_chunk(file, "RIFF", form);
  return file;
}

bool write_sheet(const std::string& path, const AnimatedCursor& cursor) {
  constexpr uint32_t COLUMNS = 6;
  constexpr uint32_t SCALE = 4;
  uint32_t rows = (static_cast<uint32_t>(cursor.frames.size()) + COLUMNS - 1) / COLUMNS;
  uint32_t width = COLUMNS * ICON_SIZE;
  std::vector<uint32_t> sheet(size_t{width} * rows * ICON_SIZE, 0);
  for (size_t i = 0; i < cursor.frames.size(); ++i) {
    size_t left = i % COLUMNS * ICON_SIZE;
    size_t top = i / COLUMNS * ICON_SIZE;
    for (size_t p = 0; p < ICON_PIXELS; ++p) {
      sheet[(top + p / ICON_SIZE) * width + left + p % ICON_SIZE] = cursor.frames[i].pixels[p];
    }
  }
  return write_preview(path, sheet.data(), width, rows * ICON_SIZE, SCALE);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make-cursor OUTPUT.ani [PREVIEW.pam]\n");
    return 2;
  }
  std::vector<uint8_t> bytes = animated_cursor();
  AnimatedCursor check;
  if (!read_animated_cursor(bytes.data(), bytes.size(), &check)) {
    std::fprintf(stderr, "make-cursor: the cursor does not read back: %s\n", check.error);
    return 1;
  }
  if (!write_bytes(argv[1], bytes)) return 1;
  if (argc == 3 && !write_sheet(argv[2], check)) return 1;
  std::printf("%s: %zu bytes, %zu frames\n", argv[1], bytes.size(), check.frames.size());
  return 0;
}
