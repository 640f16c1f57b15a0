#include "apps/output_streams.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace {

void report(std::FILE* err, int error_number) {
  if (error_number != 0)
    std::fprintf(err, "vantorell-play: write error: %s\n", std::strerror(error_number));
  else
    std::fprintf(err, "vantorell-play: write error\n");
}

}  // namespace

void guard_standard_streams() {
#ifdef _WIN32
  // A Windows process always has its three streams (NUL when none was given). Binary mode:
  // a WAV on standard output and a module piped in pass byte for byte, where text mode would
  // turn LF into CR LF and stop reading at a Ctrl-Z byte.
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
#else
  for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor: this one, as the lower ones are open.
    const int opened = open("/dev/null", O_RDONLY);
    if (opened != descriptor && opened >= 0) close(opened);
  }
#endif
}

bool output_flushed(std::FILE* out, int& error_number) {
  errno = 0;
  const bool flushed = std::fflush(out) == 0;
  error_number = errno;
  return flushed && !std::ferror(out);
}

bool output_closed(std::FILE* out, int& error_number) {
  bool written = output_flushed(out, error_number);
  errno = 0;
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
  if (std::fflush(stderr) != 0 || std::ferror(stderr)) status = 1;
  return status;
}
