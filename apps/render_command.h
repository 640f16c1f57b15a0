// vantorell-play --wav OUT.wav | --raw OUT [--seconds N] [--loop | --repeat N] FILE: renders
// a module offline, as fast as the machine allows, into a WAV file or headerless frames.
#pragma once

#include <cstdio>

#include "apps/options.h"

// Without --loop the output holds the song from its start (--start, --order) to its end with
// its repeats: to the frame, or --seconds if that is shorter. With --loop it holds exactly
// --seconds. OUT "-" is standard output, where a WAV header carries the planned length; a
// file appears only once complete and an existing one is left as it was until then. A
// progress line goes to `err` while it renders, only when `err` is a terminal. Returns the
// exit status: 0 when written; 1 with one line on `err` when the module does not load, the
// start lies past the song or the output cannot be written; 128 + the signal when SIGINT,
// SIGTERM, SIGHUP or SIGQUIT stopped the render.
int render_command(const Options& options, std::FILE* err);
