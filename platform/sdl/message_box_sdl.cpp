// The message box as a small SDL window of its own, drawn on the canvas: the error icon (SDL's
// simple box on X11 draws none), the text in the system's ANSI characters, one OK button.
// Enter, Space, Esc, the window's close and a click on OK dismiss it. Where no window can be
// made (no display), the box is one line on stderr.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ansi_text.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/message_box.h"
#include "platform/sdl/sdl_drivers.h"
#include "platform/sdl/sdl_video.h"

namespace {

constexpr int32_t MARGIN = 12;
constexpr int32_t ICON_SIZE = 32;
constexpr int32_t BUTTON_WIDTH = 80;
constexpr int32_t BUTTON_HEIGHT = 24;
// 12 + 32 + 12 + 24 + 12 = 92 pixels: one row as high as the icon, then the button, with a margin
// around each.
constexpr int32_t BOX_HEIGHT = MARGIN + ICON_SIZE + MARGIN + BUTTON_HEIGHT + MARGIN;
constexpr ColorRef FACE_COLOR = rgb(240, 240, 240);
constexpr ColorRef TEXT_COLOR = rgb(0, 0, 0);
constexpr ColorRef BUTTON_COLOR = rgb(225, 225, 225);
constexpr ColorRef BUTTON_EDGE_COLOR = rgb(173, 173, 173);
constexpr ColorRef ERROR_RED = rgb(232, 17, 35);
constexpr ColorRef ERROR_CROSS = rgb(255, 255, 255);
constexpr LogFont BOX_FONT = {13, 0, FW_NORMAL, ANSI_CHARSET, "Verdana"};
constexpr char OK_LABEL[] = "OK";
constexpr Uint32 SURFACE_FORMAT = SDL_PIXELFORMAT_RGB888;  // 0x00RRGGBB, as Canvas holds pixels

// The error icon: a red disc with a white cross, drawn pixel by pixel at (left, top).
void draw_error_icon(Canvas& canvas, int32_t left, int32_t top) {
  constexpr int32_t RADIUS = ICON_SIZE / 2 - 1;
  constexpr int32_t CROSS_FROM = 10, CROSS_TO = ICON_SIZE - 1 - 10;  // the arms' extent
  for (int32_t y = 0; y < ICON_SIZE; ++y) {
    for (int32_t x = 0; x < ICON_SIZE; ++x) {
      // The centre of a 32-pixel icon lies between pixels 15 and 16. Doubling keeps it in
      // integers: x = 15 gives -1 and x = 16 gives 1, so the disc comes out symmetric.
      const int32_t dx = 2 * x + 1 - ICON_SIZE, dy = 2 * y + 1 - ICON_SIZE;  // doubled
      // Both sides carry the doubling squared, so the bound is 4 * 15 * 15 = 900. In row 15, x = 0
      // gives 961 + 1 and falls outside; x = 1 gives 841 + 1 and is inside.
      const bool disc = dx * dx + dy * dy <= 4 * RADIUS * RADIUS;
      // The arms follow the diagonals x = y and x + y = 31 within pixels 10 to 21, up to one pixel
      // to either side, so a stroke is three pixels wide along a row.
      const bool arms = x >= CROSS_FROM && x <= CROSS_TO && y >= CROSS_FROM && y <= CROSS_TO &&
                        (std::abs(x - y) <= 1 || std::abs(x + y - (ICON_SIZE - 1)) <= 1);
      if (!disc) continue;
      fill_rect(canvas, Rect{left + x, top + y, left + x + 1, top + y + 1},
                Brush{arms ? ERROR_CROSS : ERROR_RED});
    }
  }
}

// The button is in canvas coordinates. The window is created at the canvas's size and shows it
// from its top left corner, so mouse positions compare with the button directly.
struct Box {
  Canvas canvas;
  Rect button{};
};

// Lays out and paints the whole box once; later repaints only copy these pixels. The font is
// dereferenced here, so it must not be null.
Box draw_box(const std::string& ansi_text, bool error_icon, Font* font) {
  const auto* text = reinterpret_cast<const uint8_t*>(ansi_text.data());
  const auto length = static_cast<int32_t>(ansi_text.size());
  const int32_t text_left = MARGIN + (error_icon ? ICON_SIZE + MARGIN : 0);
  // With the icon the text starts at 12 + 32 + 12 = 56, so a text 100 pixels wide makes a box of
  // 168. Short texts still get 80 + 24 = 104, room for the button and its margins.
  const int32_t width = std::max(text_left + font_text_width(*font, text, length) + MARGIN,
                                 BUTTON_WIDTH + 2 * MARGIN);
  Box box;
  box.canvas = canvas_create(width, BOX_HEIGHT);
  Canvas& canvas = box.canvas;
  fill_rect(canvas, Rect{0, 0, width, BOX_HEIGHT}, Brush{FACE_COLOR});
  if (error_icon) draw_error_icon(canvas, MARGIN, MARGIN);
  select_font(canvas, font);
  set_bk_mode(canvas, TRANSPARENT);
  set_text_color(canvas, TEXT_COLOR);
  Rect line{text_left, MARGIN, width - MARGIN, MARGIN + ICON_SIZE};
  draw_text(canvas, text, length, &line, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  const int32_t button_left = (width - BUTTON_WIDTH) / 2;
  const int32_t button_top = BOX_HEIGHT - MARGIN - BUTTON_HEIGHT;
  box.button =
      Rect{button_left, button_top, button_left + BUTTON_WIDTH, button_top + BUTTON_HEIGHT};
  // The edge is a full rectangle; the face painted over it, one pixel smaller on each side, leaves
  // a one-pixel border.
  fill_rect(canvas, box.button, Brush{BUTTON_EDGE_COLOR});
  fill_rect(
      canvas,
      Rect{box.button.left + 1, box.button.top + 1, box.button.right - 1, box.button.bottom - 1},
      Brush{BUTTON_COLOR});
  Rect label = box.button;
  draw_text(canvas, reinterpret_cast<const uint8_t*>(OK_LABEL),
            static_cast<int32_t>(std::strlen(OK_LABEL)), &label,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  return box;
}

// Copies the canvas to the window, converting to the format of its surface. The surface is fetched
// on each call because SDL invalidates it when the window changes size, and the copy is cut to the
// smaller of the two.
void present(SDL_Window* window, const Canvas& canvas) {
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  if (!screen) return;
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
  SDL_ConvertPixels(std::min(canvas.width, screen->w), std::min(canvas.height, screen->h),
                    SURFACE_FORMAT, canvas.pixels.data(),
                    canvas.width * static_cast<int>(sizeof(uint32_t)), screen->format->format,
                    screen->pixels, screen->pitch);
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  SDL_UpdateWindowSurface(window);
}

// The button's right and bottom edges are exclusive, as in its drawing. The mouse counts on
// release, wherever the press began.
bool dismisses(const SDL_Event& event, const Rect& button) {
  switch (event.type) {
    case SDL_QUIT:
      return true;
    case SDL_WINDOWEVENT:
      return event.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE;
    }
    case SDL_MOUSEBUTTONUP:
      return event.button.button == SDL_BUTTON_LEFT && event.button.x >= button.left &&
             event.button.x < button.right && event.button.y >= button.top &&
             event.button.y < button.bottom;
    default:
      return false;
  }
}

// Shows the box and waits for its dismissal; false when no window could be made.
bool show_box(const char* text, const char* caption, uint32_t type) {
  // Once this succeeds, each way out below must call sdl_video_stop to balance it.
  if (!sdl_video_start()) return false;
  Font* font = create_font(BOX_FONT);
  const Box box = draw_box(text, (type & MB_ICONERROR) != 0, font);
  // The text is already pixels in the canvas, and present reads only those, so the font can go
  // before the window opens.
  delete_font(font);
  SDL_Window* window = SDL_CreateWindow(ansi_to_utf8(caption).c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, box.canvas.width, box.canvas.height,
                                        SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
  if (!window) {
    sdl_video_stop();
    return false;
  }
  SDL_RaiseWindow(window);
  present(window, box.canvas);
  SDL_Event event;
  // SDL_WaitEvent returns 0 on an error, which ends the wait as a dismissal would. An exposed
  // window is painted again from the kept canvas.
  while (SDL_WaitEvent(&event)) {
    if (dismisses(event, box.button)) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      present(window, box.canvas);
    }
  }
  SDL_DestroyWindow(window);
  sdl_video_stop();
  return true;
}

// The answer is IDOK even when the text went to stderr, so a caller cannot tell the two apart.
int32_t show(const char* text, const char* caption, uint32_t type) {
  if (!show_box(text, caption, type)) message_box_on_stderr(text, caption);
  return IDOK;
}

}  // namespace

const MessageBoxBackend MESSAGE_BOX_SDL = {show};
