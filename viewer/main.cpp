// vantorell: the NFO viewer. Parses the command line and runs the viewer, or exports the text.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources/program_resources.h"
#include "viewer/command_line.h"
#include "viewer/parent_console.h"
#include "viewer/startup.h"
#include "viewer/text_export.h"

int main(int argc, char** argv) {
  reach_parent_console();
  resources_use(VIEWER_RESOURCES);
  ViewerOptions options;
  std::string reason;
  if (!parse_viewer_options(argc, argv, options, reason)) {
    std::fprintf(stderr, "vantorell: %s (try --help)\n", reason.c_str());
    return VIEWER_EXIT_USAGE;
  }
  if (options.help) {
    print_viewer_usage(stdout);
    return 0;
  }
  if (options.version) {
    std::printf("vantorell %s\n", VANTORELL_VERSION);
    return 0;
  }
  if (options.png_file || options.text) return export_command(options, stdout, stderr);
  ViewerState& state = the_viewer().process;
  if (options.nfo_file) state.nfo_name = options.nfo_file;
  state.music_file = options.music_file;
  state.encoding = options.encoding;
  const int code = viewer_run();
  // The process ends with the music still playing: its render thread and the audio device go
  // with the process, without running the static destructors they might still be using.
  std::fflush(nullptr);
  std::_Exit(code);
}
