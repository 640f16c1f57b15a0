/*
 * Gathers the SDL backends into one driver table named "sdl".
 */
#include "platform/sdl/sdl_drivers.h"

const PlatformDrivers SDL_DRIVERS = {"sdl", &WINDOW_SDL, &CURSOR_SDL, &WAVE_OUT_SDL,
                                     &MESSAGE_BOX_SDL};
