// vantorell-play FILE...: plays modules one after the other through the audio device with a
// live status line and keys (space pause/resume, + and - volume, n and p next and previous
// file, Right/Left 10 s on/back, Up/Down an order position on/back, 1-9 and 0 mute channels
// 1-10, q or Ctrl-C quit).
#pragma once

#include <cstdio>

#include "apps/options.h"

// Plays each module `options` names once through (to its end or its first repeat, then
// --repeat more passes; for ever with --loop), from --start or --order, and returns the exit
// status: 0 when they played, 1 when any module would not load (each named on `err` with its
// reason; the others still play), there is no audio device (one line on `err`, suggesting --wav for
// the latter) or `out` cannot be written; 128 + the signal when SIGINT, SIGTERM, SIGHUP or SIGQUIT
// ended it, with the terminal restored.
int live_command(const Options& options, std::FILE* out, std::FILE* err);
