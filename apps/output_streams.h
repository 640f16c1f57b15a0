// Writes that are checked: a program that cannot write what it was asked to print says so in
// one line and exits 1 instead of reporting success.
#pragma once

#include <cstdio>

// Puts /dev/null, opened for reading only, on any of descriptors 0, 1 and 2 that is closed:
// writes to a closed standard output then fail as they should, instead of landing in the
// first file the program opens (which would get descriptor 1).
void guard_standard_streams();

// True when `path` names one of the standard streams guard_standard_streams found closed
// (/dev/stdout, /dev/fd/1, /proc/self/fd/1): writing there would only write to /dev/null.
bool names_closed_standard_stream(const char* path);

// Flushes `out` and tells whether everything written to it so far has arrived. On failure
// `error_number` is the system's reason (0 when it is no longer known).
bool output_flushed(std::FILE* out, int& error_number);

// output_flushed, then closes `out` either way: true when everything arrived and the close
// succeeded. On failure `error_number` is the reason of the first step that failed.
bool output_closed(std::FILE* out, int& error_number);

// Flushes `out`; when that or an earlier write failed, one line on `err` ("vantorell-play:
// write error: No space left on device") and false.
bool finish_output(std::FILE* out, std::FILE* err);

// The end of main: closes standard output and checks it and standard error. Returns `status`,
// or 1 when standard output could not be written (with one line on standard error, unless
// `status` already tells of a failure, whose line is written) or standard error could not.
int finish_standard_streams(int status);
