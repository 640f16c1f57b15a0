// The message box through SDL's simple message box; stderr where SDL cannot show one.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/ansi_text.h"
#include "platform/message_box.h"

namespace {

Uint32 sdl_box_flags(uint32_t type) {
  return (type & MB_ICONERROR) != 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

int32_t message_box(const char* text, const char* caption, uint32_t type) {
  const std::string utf8_text = ansi_to_utf8(text);
  const std::string utf8_caption = ansi_to_utf8(caption);
  if (SDL_ShowSimpleMessageBox(sdl_box_flags(type), utf8_caption.c_str(), utf8_text.c_str(),
                               nullptr) != 0) {
    std::fprintf(stderr, "%s: %s\n", utf8_caption.c_str(), utf8_text.c_str());
  }
  return IDOK;
}
