// vantorell-play: the command-line player. Parses the line and hands it to one mode's command.
#include <csignal>
#include <cstdio>
#include <string>

#include "apps/info_command.h"
#include "apps/live_command.h"
#include "apps/options.h"
#include "apps/output_streams.h"
#include "apps/render_command.h"

namespace {

int run(int argc, char** argv) {
  Options options;
  std::string reason;
  if (!parse_options(argc, argv, options, reason)) {
    std::fprintf(stderr, "vantorell-play: %s (try --help)\n", reason.c_str());
    return EXIT_USAGE;
  }
  switch (options.mode) {
    case Mode::HELP:
      print_usage(stdout);
      return 0;
    case Mode::VERSION:
      std::printf("vantorell-play %s\n", VANTORELL_VERSION);
      return 0;
    case Mode::INFO:
      return info_command(options, stdout, stderr);
    case Mode::WAV:
    case Mode::RAW:
      return render_command(options, stderr);
    case Mode::PLAY:
      return live_command(options, stdout, stderr);
  }
  return EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
  guard_standard_streams();
#ifdef SIGXFSZ  // systems with a file size limit (ulimit -f); Windows has none
  // Past the file size limit a write then fails like any other and is reported in one line, in
  // every mode, instead of the signal ending the program with its output cut.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  return finish_standard_streams(run(argc, argv));
}
