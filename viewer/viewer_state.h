// The viewer's three records: what the process holds from start-up to shutdown, what the window
// holds while it exists, and the scrolling and input state. Plain data; the files beside this
// one act on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "platform/cursor.h"
#include "platform/font.h"
#include "platform/resources.h"
#include "viewer/line_index.h"
#include "viewer/text_encoding.h"

// The text file shown when the command line names none, looked up in the current directory.
constexpr char NFO_FILE_NAME[] = "Vantorell.nfo";
// The largest text file shown: far beyond any NFO, and its lines still count in the 32-bit
// lengths and pixel heights the drawing calls take.
constexpr size_t NFO_SIZE_LIMIT = size_t{256} << 20;

// Process-wide state, alive until the process ends.
struct ViewerState {
  ModuleHandle instance = nullptr;
  Cursor* anim_cursor = nullptr;  // resource 400
  Brush black_brush{};
  Pen line_pen{};               // one pixel, red
  Font* header_font = nullptr;  // header and footer
  Font* text_font = nullptr;    // the text file, CP437
  // The file's bytes, read whole at start-up: the viewer's own copy, which nothing done to the
  // file afterwards can change. Copying the text takes them.
  std::vector<uint8_t> nfo_bytes;
  TextEncoding encoding = TextEncoding::AUTO;  // how nfo_bytes are read
  // The text decoded into the CP437 glyphs the font draws, which nfo_text points at; empty
  // for a code page 437 file, whose own bytes nfo_text points at.
  std::vector<uint8_t> shown_text;
  const uint8_t* nfo_text = nullptr;  // first byte of the text drawn; null for an empty text
  uint32_t nfo_size = 0;              // bytes of nfo_text
  int32_t text_length = 0;            // bytes shown: up to the first zero byte or the end

  const char* nfo_name = NFO_FILE_NAME;  // the text file to show
  const char* music_file = nullptr;      // a module file to play; null plays the built-in one
};

// The window's state, for the window's lifetime.
// What the window's text area shows, so that a paint after a move up or down can scroll those
// pixels and draw only the rows that come into view, instead of every glyph again. Valid only
// while the area holds exactly what a fresh paint of this text at this place would; whatever
// changes the text other than moving it vertically (another text, font or colour, a sideways
// move) differs from it here, and such a paint draws everything.
struct ShownText {
  bool valid = false;
  const uint32_t* surface = nullptr;  // the window surface's pixels that hold it
  const uint8_t* text = nullptr;
  int32_t length = 0;
  const Font* font = nullptr;
  ColorRef color = 0;
  Rect rect{};  // the text_rect it was drawn at
};

struct WindowState {
  Rect client_rect{};
  Canvas back_dc;  // the back buffer: a memory surface the size of the client area
  Rect layout_rect{};
  Rect text_area{};        // where the text shows; the back buffer is clipped to it
  Rect text_rect{};        // where the whole text is drawn; scrolling moves it
  int32_t text_width = 0;  // the widest line's width in pixels, as measured
  LineIndex lines;         // the text's line starts, so a paint draws only what shows
  ShownText shown;         // what the last paint left in the text area
  uintptr_t timer_id = 0;
};

// Scroll timer: one identifier; periods in milliseconds.
constexpr uintptr_t SCROLL_TIMER_ID = 10;
constexpr int32_t STARTING_INTERVAL = 25;
constexpr int32_t SHORTEST_INTERVAL = 5;
constexpr int32_t LONGEST_INTERVAL = 50;
constexpr int32_t INTERVAL_STEP = 5;
// Pausing keeps the timer but gives it a period of hours.
constexpr int32_t PAUSE_INTERVAL = 0xFFFFFF;

// Scrolling and input state, for the window's lifetime.
struct ScrollState {
  int32_t scroll_step = 1;  // pixels per tick: +1 down, -1 up
  int32_t scroll_interval = STARTING_INTERVAL;
  int32_t resume_interval = STARTING_INTERVAL;  // what P restores
  uint32_t scrolling = 0;                       // 1 while scrolling, 0 while paused
  uint32_t dragging = 0;                        // 1 from a left press to the next left release
  Point drag_last{};                            // screen position at the press or the last step
  Point drag_window{};  // where the press found the window or the last step put it
};

struct Viewer {
  ViewerState process;
  WindowState window;
  ScrollState scroll;
};

// The one viewer of the program, which viewer_dialog_proc works on.
Viewer& the_viewer();
