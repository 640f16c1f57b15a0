// A window's pixels on an X server, moved and sent by the window driver itself where SDL's way
// costs more: SDL's window surface goes through shared memory and waits for the server after
// every update (a round trip), which is worth it for a large part but not for the row or two a
// scroll brings into view; and the rows that merely move need not be sent at all, the server
// can copy them within the window. Kept apart because the X headers name types (Window,
// Cursor, Font) as the layer does.
#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_SysWMmsg;
struct X11Screen;

// What the calls below need for `window`, when SDL runs it on X11 with a true-colour visual
// whose pixels are 0x00RRGGBB words, as the window's surface holds them; null otherwise, and
// the caller goes through SDL's surface. From now on the server tells the window how much of it
// shows (see x11_screen_event).
X11Screen* x11_screen_open(SDL_Window* window);
void x11_screen_close(X11Screen* screen);

// Whether every pixel of the window shows: no other window and no edge of the screen hides any
// part of it, so that what it shows can be moved within it. False until the server has said so.
bool x11_screen_all_shown(const X11Screen* screen);

// Follows the server's word on what shows of the window, carried by `message`. True when the
// window has just become partly or wholly hidden: moves made since the server lost those pixels
// may have copied what was not there, and the caller shows the whole window again.
bool x11_screen_event(X11Screen* screen, const SDL_SysWMmsg* message);

// Copies the window's pixels in (x, y - dy, width, height) to (x, y), on the server.
void x11_screen_move(X11Screen* screen, int x, int y, int width, int height, int dy);

// Sends (x, y, width, height) of `pixels` (0x00RRGGBB words, `pixels_width` by `pixels_height`,
// row after row) to the same place in the window, through the connection itself.
void x11_screen_put(X11Screen* screen, const uint32_t* pixels, int pixels_width, int pixels_height,
                    int x, int y, int width, int height);

// Sends what the calls above queued, without waiting for the server.
void x11_screen_flush(X11Screen* screen);
