// The music the window starts while it initialises.
#pragma once

#include "viewer/viewer_state.h"

// Plays the built-in module from memory, or the module file the command line named, read whole
// first (at most the player's heap ceiling; a FIFO, a device or a directory is refused at once).
// A file that does not play is reported in one line on stderr ("vantorell: FILE: reason"); the
// built-in module's result is not looked at.
void start_music(const ViewerState& state);
