// The mouse position straight from the X server, for SDL windows on X11. SDL's global mouse
// state there follows the mouse only through input events it does not always get (not while
// SDL grabs the pointer for a capture, nor for moves made through XTEST), and the window drag
// needs the position as it is now, as GetCursorPos gives it. Kept apart because the X headers
// name types (Window, Cursor, Font) as the layer does.
#pragma once

struct SDL_Window;

// The X display `window` is on; null when SDL does not run on X11.
void* x11_display_of(SDL_Window* window);

// The mouse position on the screen of `display`'s default root window; false when the server
// does not say.
bool x11_pointer_position(void* display, int* x, int* y);
