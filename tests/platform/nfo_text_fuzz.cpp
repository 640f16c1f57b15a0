// libFuzzer entry: any bytes as an NFO text, measured and drawn as the viewer does it, in the
// built-in CP437 font clipped to the text area, and once more single-line and centred in the
// header font. Drawing must stay inside the surface and the clip; the measured size must be
// sound. The first FUZZ_MAX_INPUT_BYTES only: a few hundred lines of any length already run
// every path of the drawing (lines above, across and below the clip, wider than it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/canvas.h"
#include "platform/font.h"

namespace {

constexpr int32_t WIDTH = 560;
constexpr int32_t HEIGHT = 430;
constexpr Rect TEXT_AREA = {1, 42, 559, 388};
constexpr uint32_t BLACK = 0;
constexpr int32_t PLACED_ABOVE_BOTTOM = 45;
constexpr int32_t HEADER_BYTES = 160;
constexpr Rect HEADER_WINDOW = {240, TEXT_AREA.top, 320, TEXT_AREA.bottom};

struct Fonts {
  Font* text = create_font({13, 7, FW_DONTCARE, OEM_CHARSET, "Terminal"});
  Font* header = create_font({13, 0, FW_NORMAL, ANSI_CHARSET, "Verdana"});
};

const Fonts& fonts() {
  static const Fonts made;
  return made;
}

// One surface for every input: it starts black, and outside the text area it must stay so,
// so what earlier inputs drew inside it changes nothing that is checked.
Canvas& surface() {
  static Canvas canvas = canvas_create(WIDTH, HEIGHT);
  return canvas;
}

// Nothing may be drawn outside the text area. Row by row over the pixels themselves: the bands
// above and below whole, the margins left and right of the area in between.
bool all_black(const uint32_t* pixels, size_t count) {
  static const uint32_t black_row[WIDTH] = {};
  static_assert(BLACK == 0, "compared with a zeroed row");
  for (size_t done = 0; done < count; done += WIDTH) {
    const size_t n = std::min<size_t>(WIDTH, count - done);
    if (std::memcmp(pixels + done, black_row, n * sizeof(uint32_t)) != 0) return false;
  }
  return true;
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
  size = std::min<size_t>(size, FUZZ_MAX_INPUT_BYTES);
  const auto length = static_cast<int32_t>(size);
  Canvas& canvas = surface();
  canvas.clip = {0, 0, WIDTH, HEIGHT};  // as a new surface's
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
  // Three lines and a part show: every way a line meets the clip, at a fraction of a screenful
  // of glyphs.
  Rect placed = {0, TEXT_AREA.bottom - PLACED_ABOVE_BOTTOM, TEXT_AREA.right,
                 TEXT_AREA.bottom - PLACED_ABOVE_BOTTOM + height};
  draw_text(canvas, data, length, &placed, DT_NOPREFIX | DT_NOCLIP);
  select_font(canvas, fonts().header);
  // A header's worth of the text: already wider than the band, so centring puts it both sides;
  // seen through a window of a few glyphs' width, which it meets at both ends.
  intersect_clip_rect(canvas, HEADER_WINDOW.left, HEADER_WINDOW.top, HEADER_WINDOW.right,
                      HEADER_WINDOW.bottom);
  Rect band = {0, 100, WIDTH, 120};
  draw_text(canvas, data, std::min(length, HEADER_BYTES), &band,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  expect_outside_untouched(canvas);
  return 0;
}
