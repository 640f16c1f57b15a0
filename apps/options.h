// vantorell-play's command line: which mode to run and on which module.
#pragma once

#include <cstdio>
#include <string>

#include "player/player.h"

enum class Mode {
  PLAY,     // the default: play FILE live
  INFO,     // --info: print the module's contents
  HELP,     // --help: print the usage
  WAV,      // --wav OUT: render the module into a WAV file
  VERSION,  // --version: print the program's version
};

struct Options {
  Mode mode = Mode::PLAY;
  const char* file = nullptr;      // the module file; null with --builtin
  bool builtin = false;            // --builtin: the module built into the program
  const char* wav_file = nullptr;  // --wav OUT: the WAV file to write
  double seconds = 0;              // --seconds N: length of the render; 0 = not given
  bool loop = false;               // --loop: the song restarts at its end instead of ending
  int volume = MAX_PLAYER_VOLUME;  // --volume N: starting output volume 0..64 (live play)
  bool paused = false;             // --paused: live play starts paused
};

constexpr int EXIT_USAGE = 2;

// Fills `options` from the command line (argv[0] is the program). False when the line is
// wrong, with a one-line reason ("unknown option --x", "missing FILE").
bool parse_options(int argc, char** argv, Options& options, std::string& reason);

// The help text, for stdout.
void print_usage(std::FILE* out);
