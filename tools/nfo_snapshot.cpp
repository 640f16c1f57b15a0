// nfo-snapshot NFO OUT.ppm: draws an NFO file whole, under the viewer's header line, onto a
// canvas 560 pixels wide and writes it as a binary PPM, to look at the fonts and the art without
// a display (ImageMagick's `convert OUT.ppm OUT.png` makes a PNG of it).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/canvas.h"
#include "platform/font.h"
#include "viewer/layout.h"
#include "viewer/scrolling.h"

namespace {

bool write_ppm(const Canvas& canvas, const char* path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << canvas.width << ' ' << canvas.height << "\n255\n";
  for (uint32_t pixel : canvas.pixels) {
    // PPM has no alpha, so the top byte is dropped and red, green and blue go out in that order.
    const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                         static_cast<char>(pixel)};
    out.write(rgb, 3);
  }
  // Stream failures stick, so an output path that could not be opened is also reported here.
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nfo-snapshot NFO OUT.ppm\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> text{std::istreambuf_iterator<char>(in), {}};
  // Reading through buffer iterators leaves the stream's own flags alone; a file that failed to
  // open has the fail flag without end-of-file and is caught here.
  if (!in.eof() && !in) {
    std::fprintf(stderr, "nfo-snapshot: cannot read %s\n", argv[1]);
    return 1;
  }
  Font* header_font = create_font(HEADER_FONT);
  Font* text_font = create_font(TEXT_FONT);

  Rect text_rect{0, 0, 0, 0};
  // The real canvas's height depends on the text, so a throwaway 1 x 1 canvas serves first to have
  // draw_text fill in text_rect.
  Canvas measure = canvas_create(1, 1);
  select_font(measure, text_font);
  draw_text(measure, text.data(), static_cast<int32_t>(text.size()), &text_rect, MEASURE_FLAGS);

  // The 2 extra rows match the top of `body` below, so both sums must change together. The width
  // stays fixed whatever text_rect.right says.
  Canvas canvas = canvas_create(WINDOW_WIDTH, HEADER_HEIGHT + 2 + text_rect.bottom);
  const Pen red{LINE_COLOR};
  select_pen(canvas, &red);
  move_to(canvas, 0, HEADER_LINE_Y);
  line_to(canvas, WINDOW_WIDTH, HEADER_LINE_Y);
  set_bk_mode(canvas, TRANSPARENT);
  set_text_color(canvas, HEADER_COLOR);
  select_font(canvas, header_font);
  Rect header{0, 0, WINDOW_WIDTH, HEADER_HEIGHT};
  draw_text(canvas, reinterpret_cast<const uint8_t*>(HEADER_TEXT), sizeof HEADER_TEXT - 1, &header,
            HEADER_FLAGS);
  set_text_color(canvas, TEXT_COLOR);
  select_font(canvas, text_font);
  Rect body{0, HEADER_HEIGHT + 2, WINDOW_WIDTH, canvas.height};
  draw_text(canvas, text.data(), static_cast<int32_t>(text.size()), &body, TEXT_FLAGS);
  std::printf("text %d x %d pixels, header %d pixels wide\n", text_rect.right, text_rect.bottom,
              font_text_width(*header_font, reinterpret_cast<const uint8_t*>(HEADER_TEXT),
                              sizeof HEADER_TEXT - 1));
  // write_ppm reads only the canvas's size and pixels, so the fonts can go before it, but not
  // before font_text_width above.
  delete_font(header_font);
  delete_font(text_font);
  return write_ppm(canvas, argv[2]) ? 0 : 1;
}
