/*
 * Makes lost output show in the exit status. At start, closed standard descriptors are filled with
 * /dev/null and remembered in closed_at_start, which the path check reads later, so the guard has
 * to run before it. At the end, the flush and close helpers pass up errno values that become one
 * error line and status 1.
 */
#include "apps/output_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

void report(std::FILE* err, int error_number) {
  if (error_number != 0)
    std::fprintf(err, "vantorell-play: write error: %s\n", std::strerror(error_number));
  else
    std::fprintf(err, "vantorell-play: write error\n");
}

bool closed_at_start[3] = {};

}  // namespace

bool names_closed_standard_stream(const char* path) {
  static const char* const NAMES[3] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
  for (int descriptor = 0; descriptor < 3; ++descriptor) {
    if (!closed_at_start[descriptor]) continue;
    const std::string number = std::to_string(descriptor);
    for (const std::string& name :
         {std::string(NAMES[descriptor]), "/dev/fd/" + number, "/proc/self/fd/" + number,
          "/proc/" + std::to_string(getpid()) + "/fd/" + number})
      if (name == path) return true;
  }
  return false;
}

void guard_standard_streams() {
  // Ascending order matters: with 0 and 1 both closed, filling 0 first makes the next open()
  // return 1.
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    closed_at_start[descriptor] = true;
    // open() returns the lowest free descriptor: this one, as the lower ones are open.
    const int opened = open("/dev/null", O_RDONLY);
    if (opened != descriptor && opened >= 0) close(opened);
  }
}

bool output_flushed(std::FILE* out, int& error_number) {
  // Cleared so that a failure left by an earlier write, with nothing more to flush, gives 0 rather
  // than a stale errno.
  errno = 0;
  const bool flushed = std::fflush(out) == 0;
  error_number = errno;
  return flushed && !std::ferror(out);
}

bool output_closed(std::FILE* out, int& error_number) {
  bool written = output_flushed(out, error_number);
  errno = 0;
  // fclose runs even after a failed flush, but its errno is kept only if the flush succeeded: the
  // first reason wins.
  if (std::fclose(out) != 0 && written) {
    written = false;
    error_number = errno;
  }
  return written;
}

bool finish_output(std::FILE* out, std::FILE* err) {
  int error_number = 0;
  if (output_flushed(out, error_number)) return true;
  report(err, error_number);
  return false;
}

int finish_standard_streams(int status) {
  int error_number = 0;
  const bool written = output_closed(stdout, error_number);
  // A command that failed has said why already, a failed write included.
  if (!written && status == 0) {
    report(stderr, error_number);
    status = 1;
  }
  // Checked last, so a failure to write the report above also counts.
  if (std::fflush(stderr) != 0 || std::ferror(stderr)) status = 1;
  return status;
}
