// selection-leave: asks the CLIPBOARD's owner for its text as UTF8_STRING on behalf of a window
// of its own, and destroys that window at once, as a clipboard reader that gives up does. The
// owner's answer then goes to a window that no longer exists; the end-to-end tests check that
// the viewer lives through it. Exits 0 once the request is sent, 1 without a display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "selection-leave: no display\n");
    return 1;
  }
  const Window reader =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False),
                    XInternAtom(display, "UTF8_STRING", False),
                    XInternAtom(display, "SELECTION_LEAVE", False), reader, CurrentTime);
  XDestroyWindow(display, reader);
  XCloseDisplay(display);
  return 0;
}
