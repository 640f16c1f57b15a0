// Names from outside (file names, names stored in a module) made safe for a terminal, where a
// control character could move the cursor, change colours or retitle the window.
#pragma once

#include <cstdio>
#include <string>

// `text` with every control character (C0, DEL, and C1 encoded in UTF-8) and every byte that
// is not part of valid UTF-8 written as \xNN; the rest as it is.
std::string escape_controls(const std::string& text);

// escape_controls(text) when `stream` is a terminal; `text` unchanged otherwise, so files and
// pipes get the bytes as they are.
std::string printable_for(std::FILE* stream, const std::string& text);

// The one line a failure gets on `err`: "vantorell-play: LABEL: REASON", the label (a file
// name) made printable for `err`. Returns 1, the exit status of a failure.
int report_failure(std::FILE* err, const std::string& label, const std::string& reason);
