// Starting SDL's video for a window or a box on a desktop.
#pragma once

// SDL_InitSubSystem(SDL_INIT_VIDEO) with the drivers that put a window on a desktop: X11, and
// Wayland where a Wayland session names its display (asked without one, its library complains
// on stderr). Left to itself SDL goes on to its off-screen driver when these find no display,
// and a window would show nowhere; SDL_VIDEODRIVER in the environment still chooses any driver
// by name. False when there is no display.
bool sdl_video_start();
// The matching SDL_QuitSubSystem.
void sdl_video_stop();
