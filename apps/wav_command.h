// vantorell-play --wav OUT.wav [--seconds N] [--loop] FILE: renders a module offline, as fast
// as the machine allows, through the player's own block rendering into a WAV file.
#pragma once

#include <cstdio>

#include "apps/options.h"

// Without --loop the file holds the song once: its duration to the frame (to its end, or to
// the first row it would play again), or --seconds if that is shorter. With --loop it holds
// exactly --seconds. A progress line goes to `err` while it renders, only when `err` is a
// terminal. The file appears only once complete; an existing one is left as it was until then.
// Returns the exit status: 0 when written; 1 with one line on `err` when the module does not
// load or the file cannot be written; 128 + the signal when SIGINT, SIGTERM, SIGHUP or SIGQUIT
// stopped the render.
int wav_command(const Options& options, std::FILE* err);
