// libFuzzer entry: any bytes as an NFO text, measured and drawn as the viewer does it, in the
// built-in CP437 font clipped to the text area, and once more single-line and centred in the
// header font. Drawing must stay inside the surface and the clip; the measured size must be
// sound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/canvas.h"
#include "platform/font.h"

namespace {

constexpr int32_t WIDTH = 560;
constexpr int32_t HEIGHT = 430;
constexpr Rect TEXT_AREA = {1, 42, 559, 388};
constexpr uint32_t BLACK = 0;

struct Fonts {
  Font* text = create_font({13, 7, FW_DONTCARE, OEM_CHARSET, "Terminal"});
  Font* header = create_font({13, 0, FW_NORMAL, ANSI_CHARSET, "Verdana"});
};

const Fonts& fonts() {
  static const Fonts made;
  return made;
}

// Nothing may be drawn outside the text area: the surface starts black and stays so there.
// Row by row over the pixels themselves: the bands above and below whole, the margins left
// and right of the area in between.
bool all_black(const uint32_t* pixels, size_t count) {
  return std::all_of(pixels, pixels + count, [](uint32_t pixel) { return pixel == BLACK; });
}

void expect_outside_untouched(const Canvas& canvas) {
  const uint32_t* pixels = canvas.pixels.data();
  const auto row = [&](int32_t y) { return pixels + size_t{uint32_t(y)} * WIDTH; };
  if (!all_black(row(0), size_t{TEXT_AREA.top} * WIDTH)) std::abort();
  for (int32_t y = TEXT_AREA.top; y < TEXT_AREA.bottom; ++y) {
    if (!all_black(row(y), TEXT_AREA.left)) std::abort();
    if (!all_black(row(y) + TEXT_AREA.right, WIDTH - TEXT_AREA.right)) std::abort();
  }
  if (!all_black(row(TEXT_AREA.bottom), size_t{HEIGHT - TEXT_AREA.bottom} * WIDTH)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto length = static_cast<int32_t>(size);
  Canvas canvas = canvas_create(WIDTH, HEIGHT);
  intersect_clip_rect(canvas, TEXT_AREA.left, TEXT_AREA.top, TEXT_AREA.right, TEXT_AREA.bottom);
  set_bk_mode(canvas, TRANSPARENT);
  set_text_color(canvas, rgb(255, 0, 0));

  select_font(canvas, fonts().text);
  Rect measured = {0, 0, 0, 0};
  const int32_t height =
      draw_text(canvas, data, length, &measured, DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP);
  if (measured.right < 0 || measured.bottom < 0 || height < 0) std::abort();
  if (size != 0 && measured.bottom == 0) std::abort();  // any byte makes a line

  // Placed as scrolling leaves it: rising through the area, its top a little above the bottom.
  Rect placed = {0, TEXT_AREA.bottom - 100, TEXT_AREA.right, TEXT_AREA.bottom - 100 + height};
  draw_text(canvas, data, length, &placed, DT_NOPREFIX | DT_NOCLIP);
  select_font(canvas, fonts().header);
  Rect band = {0, 100, WIDTH, 120};
  draw_text(canvas, data, length, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  expect_outside_untouched(canvas);
  return 0;
}
