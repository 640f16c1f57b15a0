#include "apps/output_streams.h"

#include <cerrno>
#include <cstring>

namespace {

void report(std::FILE* err, int error_number) {
  if (error_number != 0)
    std::fprintf(err, "vantorell-play: write error: %s\n", std::strerror(error_number));
  else
    std::fprintf(err, "vantorell-play: write error\n");
}

}  // namespace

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
