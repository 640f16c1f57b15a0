#include "viewer/layout.h"

#include <cstdlib>
#include <cstring>

#include "platform/canvas.h"
#include "viewer/music.h"

namespace {

constexpr uint32_t FOOTER_FLAGS = DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;

const uint8_t* bytes_of(const char* text) {
  return reinterpret_cast<const uint8_t*>(text);
}

int32_t length_of(const char* text) {
  return static_cast<int32_t>(std::strlen(text));
}

// A one-pixel border along the four edges of `rect`.
void draw_frame(Canvas& canvas, const Rect& rect, ColorRef color) {
  const Brush brush{color};
  fill_rect(canvas, Rect{rect.left, rect.top, rect.right, rect.top + 1}, brush);
  fill_rect(canvas, Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, brush);
  fill_rect(canvas, Rect{rect.left, rect.top, rect.left + 1, rect.bottom}, brush);
  fill_rect(canvas, Rect{rect.right - 1, rect.top, rect.right, rect.bottom}, brush);
}

void horizontal_line(Canvas& canvas, int32_t left, int32_t right, int32_t y) {
  move_to(canvas, left, y);
  line_to(canvas, right, y);
}

}  // namespace

int32_t center_offset(uint32_t size, uint32_t screen) {
  return static_cast<int32_t>(screen / 2) - static_cast<int32_t>(size / 2);
}

void window_init(Viewer& viewer, Window* window) {
  ViewerState& process = viewer.process;
  WindowState& state = viewer.window;

  set_window_text(window, WINDOW_TITLE);
  const int32_t x =
      center_offset(WINDOW_WIDTH, static_cast<uint32_t>(get_system_metrics(SM_CXSCREEN)));
  const int32_t y =
      center_offset(WINDOW_HEIGHT, static_cast<uint32_t>(get_system_metrics(SM_CYSCREEN)));
  start_music(process);
  move_window(window, x, y, WINDOW_WIDTH, WINDOW_HEIGHT, true);
  set_window_topmost(window);
  get_client_rect(window, &state.client_rect);

  Canvas* window_dc = get_dc(window);
  const int32_t width = state.client_rect.right;
  const int32_t height = state.client_rect.bottom;
  state.back_dc = canvas_create(width, height);
  Canvas& back = state.back_dc;
  state.layout_rect = Rect{0, 0, width, height};
  Rect& layout = state.layout_rect;

  fill_rect(back, state.client_rect, process.black_brush);
  draw_frame(back, layout, process.line_pen.color);
  select_pen(back, &process.line_pen);
  horizontal_line(back, 0, layout.right, HEADER_LINE_Y);

  set_text_color(back, HEADER_COLOR);
  set_bk_mode(back, TRANSPARENT);
  select_font(back, process.header_font);
  layout.bottom = HEADER_HEIGHT;
  draw_text(back, bytes_of(HEADER_TEXT), length_of(HEADER_TEXT), &layout, HEADER_FLAGS);

  layout.left += 1;
  layout.right -= 1;
  layout.bottom = height - HEADER_HEIGHT;
  layout.top = state.client_rect.top + HEADER_HEIGHT + BAND_HEIGHT;
  horizontal_line(back, layout.left, layout.right, layout.top - 1);
  horizontal_line(back, layout.left, layout.right, layout.bottom);
  // The footer goes in the strip below the bottom line, centred in it as the header is in its
  // band.
  Rect footer{layout.left, layout.bottom, layout.right, height};
  layout.bottom -= BAND_HEIGHT;
  horizontal_line(back, layout.left, layout.right, layout.bottom);
  state.text_area = layout;
  draw_text(back, bytes_of(FOOTER_TEXT), length_of(FOOTER_TEXT), &footer, FOOTER_FLAGS);

  // Region data would shape the window; the program carries none, and this layer has no shaped
  // windows, so the lookup is all there is.
  (void)find_resource(process.instance, reinterpret_cast<const void*>(WINDOW_REGION_ID), RT_RCDATA);

  const Rect& area = state.text_area;
  intersect_clip_rect(back, area.left, area.top, area.right, area.bottom);

  place_text(viewer, *window_dc);
  release_dc(window, window_dc);

  state.timer_id = set_timer(window, SCROLL_TIMER_ID, STARTING_INTERVAL);
  viewer.scroll.scrolling = 1;
}

void place_text(Viewer& viewer, Canvas& measure_dc) {
  const ViewerState& process = viewer.process;
  WindowState& state = viewer.window;
  const Rect& area = state.text_area;
  select_font(measure_dc, process.text_font);
  state.text_rect = Rect{0, 0, 0, 0};
  draw_text(measure_dc, process.nfo_text, process.text_length, &state.text_rect, MEASURE_FLAGS);
  state.text_width = state.text_rect.right;
  state.lines = index_lines(process.nfo_text, process.text_length);
  // A new text can sit at the old one's address with its length; the area is then drawn anew.
  state.shown.valid = false;
  state.text_rect.right = area.right;
  state.text_rect.top += area.bottom;
  state.text_rect.bottom += area.bottom;
}

namespace {

// Whether `now` is `before` moved only up or down, by less than the area's height, on the same
// window surface: then the area's pixels, scrolled, are most of the new picture.
bool scrolls_from(const ShownText& before, const ShownText& now, const Rect& area) {
  const int32_t move = now.rect.top - before.rect.top;
  return before.valid && before.surface == now.surface && before.text == now.text &&
         before.length == now.length && before.font == now.font && before.color == now.color &&
         before.rect.left == now.rect.left && before.rect.right == now.rect.right &&
         before.rect.bottom - before.rect.top == now.rect.bottom - now.rect.top && move != 0 &&
         std::abs(move) < area.bottom - area.top;
}

// The text as it stands, inside the canvas's clip (itself inside the text area), on black.
void draw_text_rows(const Viewer& viewer, Canvas& paint) {
  const ViewerState& process = viewer.process;
  const WindowState& state = viewer.window;
  const Rect rows = paint.clip;
  if (rows.left >= rows.right || rows.top >= rows.bottom) return;
  // The whole area, not only the text's rectangle: ink on the rectangle's first or last row
  // would otherwise stay behind, one row per tick, as the text moves away from it.
  fill_rect(paint, state.text_area, process.black_brush);
  // Only the lines that reach these rows: the same pixels as the whole text clipped to them, at
  // a cost that does not grow with the text.
  const int32_t line_height = font_line_height(*process.text_font);
  const LineSpan span =
      visible_lines(state.lines, state.text_rect.top, line_height, rows.top, rows.bottom);
  if (span.length > 0) {
    Rect at = state.text_rect;
    at.top = static_cast<int32_t>(at.top + span.first_line * line_height);
    draw_text(paint, process.nfo_text + span.begin, span.length, &at, TEXT_FLAGS);
  }
}

}  // namespace

void window_paint(Viewer& viewer, Window* window) {
  ViewerState& process = viewer.process;
  WindowState& state = viewer.window;
  Canvas* paint = begin_paint(window);
  const Rect& area = state.text_area;
  // The fixed parts come from the back buffer, and only when this paint reaches beyond the text
  // area. The text is drawn straight onto the window's surface, which end_paint shows in one
  // step, so nothing flickers and the text area is not copied a second time on every tick.
  const Rect update = paint->clip;
  const bool beyond = update.left < area.left || update.top < area.top ||
                      update.right > area.right || update.bottom > area.bottom;
  if (beyond) {
    bit_blt(*paint, 0, 0, state.client_rect.right, state.client_rect.bottom, state.back_dc, 0, 0);
  }
  intersect_clip_rect(*paint, area.left, area.top, area.right, area.bottom);
  select_font(*paint, process.text_font);
  set_text_color(*paint, state.back_dc.text_color);
  set_bk_mode(*paint, state.back_dc.bk_mode);

  const ShownText now{true,
                      paint->pixels.data(),
                      process.nfo_text,
                      process.text_length,
                      process.text_font,
                      state.back_dc.text_color,
                      state.text_rect};
  // A scroll tick moves the text a pixel: the area's pixels move with it, on the screen too
  // where it can (the text is drawn at whole pixels, so a moved picture is the picture drawn
  // moved), and only the rows that come into view are drawn and shown. The fixed parts copied
  // above would have overwritten the old picture.
  if (!beyond && scrolls_from(state.shown, now, area)) {
    const int32_t move = now.rect.top - state.shown.rect.top;
    // With nothing to move, the paint's whole part is drawn below.
    const bool moved = scroll_paint(window, area, move);
    if (moved && move < 0) {
      intersect_clip_rect(*paint, area.left, area.bottom + move, area.right, area.bottom);
    } else if (moved) {
      intersect_clip_rect(*paint, area.left, area.top, area.right, area.top + move);
    }
  }
  draw_text_rows(viewer, *paint);
  // Outside this paint's part the picture did not change (that is what the part means), so the
  // area holds the new state whenever it held the old one, or when this paint covered it all.
  const bool covered = update.left <= area.left && update.top <= area.top &&
                       update.right >= area.right && update.bottom >= area.bottom;
  const bool was_valid = state.shown.valid && state.shown.surface == now.surface;
  state.shown = now;
  state.shown.valid = covered || was_valid;
  end_paint(window);
}

void window_close(Viewer& viewer, Window* window) {
  WindowState& state = viewer.window;
  // The back buffer's surface and its bitmap are one object here: one release for both.
  state.back_dc = Canvas{};
  kill_timer(window, state.timer_id);
  end_dialog(window, 0);
}
