// The viewer's command line, our addition: with no argument it shows Vantorell.nfo from the
// current directory and plays the built-in module.
//   vantorell [--encoding NAME] [--music MODULE.xm] [FILE]
//   vantorell --png OUT.png [--encoding NAME] [FILE]
//   vantorell --text [--encoding NAME] [FILE]
#pragma once

#include <cstdio>
#include <string>

#include "viewer/text_encoding.h"

struct ViewerOptions {
  const char* nfo_file = nullptr;              // FILE; null for the default name
  const char* music_file = nullptr;            // --music MODULE.xm; null for the built-in module
  TextEncoding encoding = TextEncoding::AUTO;  // --encoding NAME
  const char* png_file = nullptr;              // --png OUT.png: export a picture, no window
  bool text = false;                           // --text: the text to stdout, no window
  bool help = false;                           // --help
  bool version = false;                        // --version
};

constexpr int VIEWER_EXIT_USAGE = 2;

// Fills `options` from the command line (argv[0] is the program). False when the line is
// wrong, with a one-line reason ("unknown option --x", "--music needs a MODULE").
bool parse_viewer_options(int argc, char** argv, ViewerOptions& options, std::string& reason);

void print_viewer_usage(std::FILE* out);
