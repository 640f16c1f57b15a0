// vantorell-play's command line: which mode to run and on which modules.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "player/player.h"
#include "vantorell/vantorell.h"

enum class Mode {
  PLAY,     // the default: play the FILEs live
  INFO,     // --info: print each module's contents
  HELP,     // --help: print the usage
  WAV,      // --wav OUT: render one module into a WAV file
  RAW,      // --raw OUT: render one module as headerless 16-bit stereo frames
  VERSION,  // --version: print the program's version
};

constexpr int NO_START_ORDER = -1;

struct Options {
  Mode mode = Mode::PLAY;
  std::vector<const char*> files;  // the module files, in the order given; empty with --builtin
  bool builtin = false;            // --builtin: the module built into the program
  const char* out_file = nullptr;  // --wav OUT / --raw OUT: the file to write, "-" for stdout
  double seconds = 0;              // --seconds N: length of the render; 0 = not given
  bool loop = false;               // --loop: the song restarts at its end instead of ending
  int32_t repeats = 0;             // --repeat N: the song plays N more times after the first
  bool shuffle = false;            // --shuffle: live play in a random order
  int volume = MAX_PLAYER_VOLUME;  // --volume N: starting output volume 0..64 (live play)
  bool paused = false;             // --paused: live play starts paused
  double start_seconds = 0;        // --start TIME, in seconds of song time
  int32_t start_order = NO_START_ORDER;  // --order N[:ROW]
  int32_t start_row = 0;
  uint32_t muted = 0;  // bit k: channel k + 1 is muted (--mute, and all but --solo's)
  uint32_t rate = VANTORELL_DEFAULT_RATE;  // --rate HZ for --wav and --raw
};

constexpr int EXIT_USAGE = 2;

// Fills `options` from the command line (argv[0] is the program). False when the line is
// wrong, with a one-line reason ("unknown option --x", "missing FILE").
bool parse_options(int argc, char** argv, Options& options, std::string& reason);

// "90", "1:30", "1:30.5", "1:02:03": seconds, optionally after minutes and hours. False when
// the text is none of these (or a field past the first is 60 or more).
bool parse_song_time(const char* text, double& seconds);

// "1,3-5": channel numbers 1..32 and ranges of them, as bits (bit k = channel k + 1).
bool parse_channel_list(const char* text, uint32_t& channels);

// The help text, for stdout.
void print_usage(std::FILE* out);
