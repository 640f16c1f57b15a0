// The process around the window: start-up, the missing-file box, the dialog, and shutdown.
#pragma once

#include <string>

#include "viewer/viewer_state.h"

// The missing-file box's caption and, for the default file name, its text (Windows-1254).
constexpr char MISSING_FILE_CAPTION[] = "Opps ! Yapma Rilo";
constexpr char MISSING_FILE_TEXT[] = "Nfo Bulunamad\xFD. Vantorell.Nfo Not Found.";

// Exit codes: the viewer ends with 0 also after the missing-file box; no window system is a
// failure.
constexpr int VIEWER_EXIT_OK = 0;
constexpr int VIEWER_EXIT_NO_WINDOW = 1;

// Creates the brush, the pen and the fonts, then reads `state.nfo_name` whole into memory (at
// most NFO_SIZE_LIMIT bytes; never waiting on a FIFO or a device). False when the file cannot
// be read, after the missing-file box has been shown and dismissed; a file that exists but is
// not a regular file, is too large or fails to read is first named on stderr with the reason.
bool viewer_init(ViewerState& state);

// The missing-file box's text for `name`: the fixed text for the default file, otherwise the
// same words naming the file.
std::string missing_file_text(const char* name);

// Releases what viewer_init made: the text, then the drawing objects.
void viewer_shutdown(ViewerState& state);

// The whole run of the program on the_viewer(), whose file and music names the caller has set:
// start-up, the dialog, shutdown. Returns the exit code. The music, if it started, is still
// playing on return, and the animated cursor still loaded; ending the process ends both.
int viewer_run();
