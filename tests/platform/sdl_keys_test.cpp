/*
 * Checks the translation of SDL keycodes to Windows virtual-key codes, where 0 means that the key
 * has none here.
 */
#include "platform/sdl/sdl_keys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/window.h"

namespace {

struct KeyCase {
  SDL_Keycode key;
  uintptr_t virtual_key;
};

// SDL names letter keys by their lower-case character, virtual keys by the upper-case one, so 0x61
// must become 0x41.
TEST(SdlKeys, KeysMapToTheirVirtualKeyCodes) {
  const KeyCase cases[] = {
      {SDLK_KP_PLUS, VK_ADD},
      {SDLK_EQUALS, VK_OEM_PLUS},
      {SDLK_PLUS, VK_OEM_PLUS},
      {SDLK_KP_MINUS, VK_SUBTRACT},
      {SDLK_MINUS, VK_OEM_MINUS},
      {SDLK_p, 0x50},
      {SDLK_x, 0x58},
      {SDLK_a, 'A'},
      {SDLK_z, 'Z'},
      {SDLK_0, '0'},
      {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_F1, 0},
      {SDLK_LSHIFT, 0},
      {SDLK_CAPSLOCK, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(virtual_key_of(c.key), c.virtual_key) << SDL_GetKeyName(c.key);
  }
}

}  // namespace
