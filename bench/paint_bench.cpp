// One paint of the viewer's text area as it repaints every 5 to 50 ms: a 560 x 430 back buffer
// clipped to the text area, the text rectangle filled black, then the whole example NFO drawn
// in the built-in OEM font. The copy to the window is not part of it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/canvas.h"
#include "platform/font.h"

namespace {

constexpr Rect TEXT_AREA{1, 42, 559, 388};

struct Paint {
  std::vector<uint8_t> text;
  Font* font = create_font({13, 7, FW_DONTCARE, OEM_CHARSET, "Terminal"});
  Canvas canvas = canvas_create(560, 430);
  Rect text_rect{0, 0, 0, 0};
  const Brush black{0};

  Paint() {
    std::ifstream in(VANTORELL_EXAMPLE_NFO, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    intersect_clip_rect(canvas, TEXT_AREA.left, TEXT_AREA.top, TEXT_AREA.right, TEXT_AREA.bottom);
    select_font(canvas, font);
    set_bk_mode(canvas, TRANSPARENT);
    set_text_color(canvas, rgb(255, 0, 0));
    draw_text(canvas, text.data(), length(), &text_rect, DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP);
    text_rect.right = TEXT_AREA.right;
  }
  ~Paint() { delete_font(font); }

  int32_t length() const { return static_cast<int32_t>(text.size()); }

  // Places the text's top edge at `top` and paints once.
  void at(int32_t top) {
    const int32_t height = text_rect.bottom - text_rect.top;
    text_rect.top = top;
    text_rect.bottom = top + height;
    fill_rect(canvas, text_rect, black);
    draw_text(canvas, text.data(), length(), &text_rect, DT_NOPREFIX | DT_NOCLIP);
  }
};

// The text covering the whole area, its middle in view.
void BM_PaintCovered(benchmark::State& state) {
  Paint paint;
  if (paint.text.empty()) state.SkipWithError("cannot read " VANTORELL_EXAMPLE_NFO);
  const int32_t top = TEXT_AREA.top - (paint.text_rect.bottom - TEXT_AREA.bottom) / 2;
  for (auto _ : state) {
    paint.at(top);
    benchmark::DoNotOptimize(paint.canvas.pixels.data());
  }
}
BENCHMARK(BM_PaintCovered)->Unit(benchmark::kMicrosecond);

// Every position of a scroll cycle in turn, from wholly below the area to wholly above it.
void BM_PaintScrolling(benchmark::State& state) {
  Paint paint;
  if (paint.text.empty()) state.SkipWithError("cannot read " VANTORELL_EXAMPLE_NFO);
  const int32_t height = paint.text_rect.bottom - paint.text_rect.top;
  int32_t top = TEXT_AREA.bottom;
  for (auto _ : state) {
    paint.at(top);
    benchmark::DoNotOptimize(paint.canvas.pixels.data());
    if (--top < TEXT_AREA.top - height) top = TEXT_AREA.bottom;
  }
}
BENCHMARK(BM_PaintScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace
