// The viewer's command line, our addition: with no argument it shows Vantorell.nfo from the
// current directory and plays the built-in module.
//   vantorell [--music MODULE.xm] [FILE]
#pragma once

#include <cstdio>
#include <string>

struct ViewerOptions {
  const char* nfo_file = nullptr;    // FILE; null for the default name
  const char* music_file = nullptr;  // --music MODULE.xm; null for the built-in module
  bool help = false;                 // --help
};

constexpr int VIEWER_EXIT_USAGE = 2;

// Fills `options` from the command line (argv[0] is the program). False when the line is
// wrong, with a one-line reason ("unknown option --x", "--music needs a MODULE").
bool parse_viewer_options(int argc, char** argv, ViewerOptions& options, std::string& reason);

void print_viewer_usage(std::FILE* out);
