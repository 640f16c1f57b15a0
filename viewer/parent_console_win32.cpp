// The viewer is a GUI-subsystem program, so that started from Explorer or a shortcut it opens
// no console window beside its own. Such a program gets no console of its own: its standard
// handles are valid only when the starter handed some over (a redirection, a pipe, Wine's
// terminal). Otherwise, when it was started from a command prompt, it attaches to that
// prompt's console and reopens the C streams on it, so that --help, --version, --text and the
// one-line errors still appear there. It never allocates a console: that would be the very
// window this build avoids.
#include <cstdio>

#include "viewer/parent_console.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

bool handle_usable(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void reach_parent_console() {
  const bool output_usable = handle_usable(STD_OUTPUT_HANDLE);
  const bool error_usable = handle_usable(STD_ERROR_HANDLE);
  if (output_usable && error_usable) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;  // Explorer, a shortcut: nowhere to print
  if (!output_usable) std::freopen("CONOUT$", "w", stdout);
  if (!error_usable) std::freopen("CONOUT$", "w", stderr);
}
