/*
 * Puts a read-only /dev/null on each of descriptors 0 to 2 found closed, so a file opened later
 * cannot take a standard stream's number. The path check relies on the record made then, and
 * answers false for every path until the guard has run.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <string>

#include "apps/output_streams.h"

namespace {

constexpr int STANDARD_STREAMS = 3;
bool closed_at_start[STANDARD_STREAMS] = {};

}  // namespace

void guard_standard_streams() {
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // Recorded now, because once /dev/null fills the slot the descriptor can no longer be told
    // from an open one.
    closed_at_start[descriptor] = true;
    // open() returns the lowest free descriptor: this one, as the lower ones are open.
    const int opened = open("/dev/null", O_RDONLY);
    if (opened != descriptor && opened >= 0) close(opened);
  }
}

bool names_closed_standard_stream(const char* path) {
  static const char* const NAMES[STANDARD_STREAMS] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
  for (int descriptor = 0; descriptor < STANDARD_STREAMS; ++descriptor) {
    if (!closed_at_start[descriptor]) continue;
    const std::string number = std::to_string(descriptor);
    for (const std::string& name :
         {std::string(NAMES[descriptor]), "/dev/fd/" + number, "/proc/self/fd/" + number,
          "/proc/" + std::to_string(getpid()) + "/fd/" + number})
      if (name == path) return true;
  }
  return false;
}
