// The viewer window's look: its placement, the back buffer drawn once at initialisation, the
// paint that copies it to the window, and the window's end.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "viewer/viewer_state.h"

constexpr int32_t WINDOW_WIDTH = 560;
constexpr int32_t WINDOW_HEIGHT = 430;
constexpr int32_t HEADER_HEIGHT = 20;  // the header band; the footer strip is as high
constexpr int32_t BAND_HEIGHT = 22;    // between the header band and the text area, and below it
constexpr int32_t HEADER_LINE_Y = 19;  // bottom row of the header band
constexpr ColorRef HEADER_COLOR = rgb(255, 255, 255);
constexpr ColorRef LINE_COLOR = rgb(255, 0, 0);  // the frame and the lines
constexpr LogFont HEADER_FONT = {13, 0, FW_NORMAL, ANSI_CHARSET, "Verdana"};
constexpr LogFont TEXT_FONT = {13, 7, FW_DONTCARE, OEM_CHARSET, "Terminal"};

constexpr char WINDOW_TITLE[] = "...::: QELT :::...";
constexpr char HEADER_TEXT[] =
    "  Vantorell 2010 : Pelnor     |     +  FAST     |     -   SLOW     |     P  PAUSE     |"
    "     X  EXIT   ";
constexpr char FOOTER_TEXT[] = "Designed : Pelnor                                            ";
static_assert(sizeof(HEADER_TEXT) - 1 == 102);
static_assert(sizeof(FOOTER_TEXT) - 1 == 61);

// How the header, the text's measurement and the text itself are drawn.
constexpr uint32_t HEADER_FLAGS = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
constexpr uint32_t MEASURE_FLAGS = DT_NOPREFIX | DT_CALCRECT | DT_NOCLIP;
constexpr uint32_t TEXT_FLAGS = DT_NOPREFIX | DT_NOCLIP;

// The region item a window may carry; the program's resources hold none.
constexpr uintptr_t WINDOW_REGION_ID = 600;

// (screen / 2) - (size / 2), each half truncated before the subtraction; negative when the
// screen is smaller than the window.
int32_t center_offset(uint32_t size, uint32_t screen);

// WM_INITDIALOG: title, placement, the music, the back buffer with the frame, header, lines and
// footer, the clip to the text area, the text measured and placed below it, the scroll timer.
void window_init(Viewer& viewer, Window* window);

// Measures the shown text on `measure_dc` (the window's), indexes its lines and places it with
// its top edge on the text area's bottom edge, wholly out of sight, at the left.
void place_text(Viewer& viewer, Canvas& measure_dc);

// WM_PAINT: copies the back buffer (the frame, header, lines and footer) to the window where the
// paint reaches beyond the text area, then clears the text area and draws the text's visible
// lines there, in the text colour the back buffer holds.
void window_paint(Viewer& viewer, Window* window);

// WM_CLOSE: releases the back buffer, stops the timer and ends the dialog.
void window_close(Viewer& viewer, Window* window);
