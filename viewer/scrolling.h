// The text's movement and the keys: one pixel per timer tick, reversing at the text area's
// edges; + and - change the period, P pauses and resumes, X closes the window.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "viewer/viewer_state.h"

// The colour the text takes at each reversal.
constexpr ColorRef TEXT_COLOR = rgb(255, 0, 0);

// The letter keys by their virtual-key codes.
constexpr uintptr_t VK_P = 'P';
constexpr uintptr_t VK_X = 'X';

// WM_TIMER: moves text_rect by scroll_step, reverses after the text has wholly left the area at
// the bottom or at the top, and asks for a paint of the part of the area the move changed.
void scroll_tick(Viewer& viewer, Window* window);

// WM_KEYDOWN with virtual key `key`.
void scroll_key(Viewer& viewer, Window* window, uintptr_t key);

// Pauses the automatic scroll as P does; nothing when it is paused already.
void scroll_pause(Viewer& viewer, Window* window);
