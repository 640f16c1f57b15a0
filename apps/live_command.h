// vantorell-play FILE: plays a module through the audio device with a live status line and
// keys (space pause/resume, + and - volume, q or Ctrl-C quit).
#pragma once

#include <cstdio>

#include "apps/options.h"

// Plays the module `options` names once through (to its end or its first repeat; for ever
// with --loop) and returns the exit status: 0 when it played, 1 when the module would not
// load, there is no audio device (one line on `err`, suggesting --wav for the latter) or `out`
// cannot be written; 128 + the signal when SIGINT, SIGTERM, SIGHUP or SIGQUIT ended it, with
// the terminal restored.
int live_command(const Options& options, std::FILE* out, std::FILE* err);
