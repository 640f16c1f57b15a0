// The mouse position straight from the X server, for SDL windows on X11. SDL's global mouse
// state there follows the mouse only through input events it does not always get (not while
// SDL grabs the pointer for a capture, nor for moves made through XTEST), and the window drag
// needs the position as it is now, as GetCursorPos gives it. Kept apart because the X headers
// name types (Window, Cursor, Font) as the layer does.
#pragma once

struct SDL_Window;
struct SDL_SysWMmsg;

// The X display `window` is on; null when SDL does not run on X11.
void* x11_display_of(SDL_Window* window);

// The mouse position on the screen of `display`'s default root window; false when the server
// does not say.
bool x11_pointer_position(void* display, int* x, int* y);

// Whether X events reach the program as SDL_SYSWMEVENT, for x11_motion_of.
void x11_deliver_system_events(bool on);

// What an X pointer event carried by `message` says: a motion, a press or a release (buttons
// 1 left, 2 middle, 3 right; the wheel's buttons are not pointer events here) at a position in
// the window. False for any other event. SDL drops a motion whose window-relative position did
// not change, which is every motion of a window that moved with the pointer, and gives a press
// the position of the last motion it kept, from before the window's last move; the X events
// themselves are never dropped and carry their own positions.
enum class X11Pointer { MOTION, PRESS, RELEASE };
bool x11_pointer_event_of(const SDL_SysWMmsg* message, X11Pointer* kind, int* button, int* x,
                          int* y);
