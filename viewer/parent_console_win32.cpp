// The viewer is a GUI-subsystem program, so that started from Explorer or a shortcut it opens
// no console window beside its own. Such a program gets no console of its own: its standard
// handles are valid only when the starter handed some over (a redirection, a pipe, Wine's
// terminal). Otherwise, when it was started from a command prompt, it attaches to that
// prompt's console and puts the C streams on it, so that --help, --version, --text and the
// one-line errors still appear there. It never allocates a console: that would be the very
// window this build avoids.
#include <fcntl.h>
#include <io.h>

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

// Puts `stream` (descriptor `descriptor`, standard handle `which`) on the console's screen.
// Not freopen: the C runtime gives a stream it found without a handle at start-up no
// descriptor (-2), and its freopen refuses such a stream (Wine's msvcrt does). So the
// descriptor is made over the console's handle and handed back to the stream.
void put_on_console(std::FILE* stream, int descriptor, DWORD which) {
  const HANDLE console =
      ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  const int opened = ::_open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
  if (opened < 0) {
    ::CloseHandle(console);
    return;
  }
  if (opened != descriptor) {
    const bool moved = ::_dup2(opened, descriptor) == 0;
    ::_close(opened);
    if (!moved) return;
  }
  ::SetStdHandle(which, reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)));
  stream->_file = descriptor;
  std::clearerr(stream);
}

}  // namespace

void reach_parent_console() {
  const bool output_usable = handle_usable(STD_OUTPUT_HANDLE);
  const bool error_usable = handle_usable(STD_ERROR_HANDLE);
  if (output_usable && error_usable) return;
  // Refused as "access denied" when the process is on a console already (Wine puts a program
  // started from a console program on that console); Explorer and shortcuts have none to give.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED) return;
  if (!output_usable) put_on_console(stdout, 1, STD_OUTPUT_HANDLE);
  if (!error_usable) put_on_console(stderr, 2, STD_ERROR_HANDLE);
}
