// SDL's key codes as the system's virtual-key codes: by the key, not the character it types,
// so Shift and Caps Lock change nothing, and the keypad and main-keyboard + and - keys give
// their own codes.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

// The virtual-key code of `key`; 0 for a key the layer does not report.
uintptr_t virtual_key_of(SDL_Keycode key);
