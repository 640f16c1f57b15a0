#include "viewer/command_line.h"

#include <cstring>

bool parse_viewer_options(int argc, char** argv, ViewerOptions& options, std::string& reason) {
  bool only_files = false;  // after "--" every argument is a file name
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool is_option = !only_files && arg[0] == '-' && arg[1] != 0;
    if (is_option && std::strcmp(arg, "--") == 0) {
      only_files = true;
    } else if (is_option && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      options.help = true;
    } else if (is_option && std::strcmp(arg, "--music") == 0) {
      if (i + 1 >= argc) {
        reason = "--music needs a MODULE";
        return false;
      }
      options.music_file = argv[++i];
    } else if (is_option) {
      reason = std::string("unknown option ") + arg;
      return false;
    } else if (options.nfo_file) {
      reason = std::string("more than one FILE: ") + arg;
      return false;
    } else {
      options.nfo_file = arg;
    }
  }
  return true;
}

void print_viewer_usage(std::FILE* out) {
  std::fputs(
      "usage: vantorell [--music MODULE.xm] [FILE]\n"
      "Shows an NFO file scrolling in a small window while music plays.\n"
      "\n"
      "  FILE               the text file to show (default: Vantorell.nfo in the current\n"
      "                     directory)\n"
      "  --music MODULE.xm  play this XM module instead of the built-in one\n"
      "  --help             show this help\n"
      "\n"
      "Keys: + faster, - slower, P pause and resume, X exit; drag the window with the left\n"
      "mouse button.\n",
      out);
}
