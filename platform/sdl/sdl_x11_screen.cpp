#include "platform/sdl/sdl_x11_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <new>

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11Screen {
  Display* display = nullptr;
  ::Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  bool all_shown = false;  // the last visibility the server reported was "unobscured"
};

namespace {

constexpr unsigned long RED_MASK = 0xFF0000;
constexpr unsigned long GREEN_MASK = 0x00FF00;
constexpr unsigned long BLUE_MASK = 0x0000FF;
constexpr int TRUE_COLOUR_DEPTH = 24;
constexpr int BITS_PER_WORD = 32;

// The values SDL's own surface would send for our pixels are the words themselves: a direct or
// true colour visual of 24 bits with the masks of 0x00RRGGBB (on Xvfb the window gets a direct
// colour one).
bool pixels_are_ours(const XWindowAttributes& attributes) {
  const Visual* visual = attributes.visual;
  return visual != nullptr && (visual->c_class == TrueColor || visual->c_class == DirectColor) &&
         attributes.depth == TRUE_COLOUR_DEPTH && visual->red_mask == RED_MASK &&
         visual->green_mask == GREEN_MASK && visual->blue_mask == BLUE_MASK;
}

}  // namespace

X11Screen* x11_screen_open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  const ::Window x_window = info.info.x11.window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, x_window, &attributes) || !pixels_are_ours(attributes))
    return nullptr;
  auto* screen = new (std::nothrow) X11Screen;
  if (!screen) return nullptr;
  screen->display = display;
  screen->window = x_window;
  screen->visual = attributes.visual;
  screen->depth = attributes.depth;
  // A move never asks for exposure events: whether all of the window shows is known from its
  // visibility, and while it is not all there nothing is moved.
  XGCValues values{};
  values.graphics_exposures = False;
  screen->gc = XCreateGC(display, x_window, GCGraphicsExposures, &values);
  XSelectInput(display, x_window, attributes.your_event_mask | VisibilityChangeMask);
  return screen;
}

void x11_screen_close(X11Screen* screen) {
  if (!screen) return;
  XFreeGC(screen->display, screen->gc);
  delete screen;
}

bool x11_screen_all_shown(const X11Screen* screen) {
  return screen->all_shown;
}

bool x11_screen_event(X11Screen* screen, const SDL_SysWMmsg* message) {
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = message->msg.x11.event;
  if (event.type != VisibilityNotify || event.xvisibility.window != screen->window) return false;
  const bool was_shown = screen->all_shown;
  screen->all_shown = event.xvisibility.state == VisibilityUnobscured;
  return was_shown && !screen->all_shown;
}

void x11_screen_move(X11Screen* screen, int x, int y, int width, int height, int dy) {
  XCopyArea(screen->display, screen->window, screen->window, screen->gc, x, y - dy,
            static_cast<unsigned>(width), static_cast<unsigned>(height), x, y);
}

void x11_screen_put(X11Screen* screen, const uint32_t* pixels, int pixels_width, int pixels_height,
                    int x, int y, int width, int height) {
  XImage image{};
  image.width = pixels_width;
  image.height = pixels_height;
  image.format = ZPixmap;
  // The words as this machine holds them; Xlib reorders them for a server that differs.
  image.data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels));
  image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  image.bitmap_unit = BITS_PER_WORD;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = BITS_PER_WORD;
  image.depth = screen->depth;
  image.bytes_per_line = pixels_width * static_cast<int>(sizeof(uint32_t));
  image.bits_per_pixel = BITS_PER_WORD;
  image.red_mask = RED_MASK;
  image.green_mask = GREEN_MASK;
  image.blue_mask = BLUE_MASK;
  if (!XInitImage(&image)) return;
  XPutImage(screen->display, screen->window, screen->gc, &image, x, y, x, y,
            static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void x11_screen_flush(X11Screen* screen) {
  XFlush(screen->display);
}

#else

X11Screen* x11_screen_open(SDL_Window*) {
  return nullptr;
}
void x11_screen_close(X11Screen*) {}
bool x11_screen_all_shown(const X11Screen*) {
  return false;
}
bool x11_screen_event(X11Screen*, const SDL_SysWMmsg*) {
  return false;
}
void x11_screen_move(X11Screen*, int, int, int, int, int) {}
void x11_screen_put(X11Screen*, const uint32_t*, int, int, int, int, int, int) {}
void x11_screen_flush(X11Screen*) {}

#endif
