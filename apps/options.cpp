#include "apps/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double MAX_SECONDS = 24 * 60 * 60;

// One row per option: a new mode adds its rows here and its lines to USAGE.
struct OptionRow {
  const char* name;
  bool takes_value;
  bool (*apply)(Options& options, const char* value, std::string& reason);
};

bool set_mode(Options& options, Mode mode, const char* name, std::string& reason) {
  if (options.mode != Mode::PLAY && options.mode != mode) {
    reason = std::string(name) + " cannot be combined with another mode";
    return false;
  }
  options.mode = mode;
  return true;
}

bool set_seconds(Options& options, const char* value, std::string& reason) {
  char* end = nullptr;
  const double seconds = std::strtod(value, &end);
  // Up to a day, so every length in frames fits every counter on the way.
  if (end == value || *end != '\0' || !(seconds > 0) || seconds > MAX_SECONDS) {
    reason = std::string("--seconds needs a number of seconds above 0, not ") + value;
    return false;
  }
  options.seconds = seconds;
  return true;
}

bool set_volume(Options& options, const char* value, std::string& reason) {
  char* end = nullptr;
  const long volume = std::strtol(value, &end, 10);
  if (end == value || *end != '\0' || volume < 0 || volume > MAX_PLAYER_VOLUME) {
    reason = std::string("--volume needs a number from 0 to 64, not ") + value;
    return false;
  }
  options.volume = static_cast<int>(volume);
  return true;
}

const OptionRow OPTION_ROWS[] = {
    {"--info", false,
     [](Options& options, const char*, std::string& reason) {
       return set_mode(options, Mode::INFO, "--info", reason);
     }},
    {"--wav", true,
     [](Options& options, const char* value, std::string& reason) {
       options.wav_file = value;
       return set_mode(options, Mode::WAV, "--wav", reason);
     }},
    {"--seconds", true, set_seconds},
    {"--loop", false,
     [](Options& options, const char*, std::string&) {
       options.loop = true;
       return true;
     }},
    {"--builtin", false,
     [](Options& options, const char*, std::string&) {
       options.builtin = true;
       return true;
     }},
    {"--volume", true, set_volume},
    {"--paused", false,
     [](Options& options, const char*, std::string&) {
       options.paused = true;
       return true;
     }},
};

const char* const USAGE[] = {
    "Usage: vantorell-play [--volume N] [--paused] [--loop] FILE",
    "       vantorell-play --info FILE | --info --builtin",
    "       vantorell-play --wav OUT.wav [--seconds N] [--loop] FILE",
    "       vantorell-play --help",
    "",
    "Reads an XM (FastTracker 2) module; FILE - reads it from standard input.",
    "",
    "  (no mode)   play FILE through the audio device until the song has been heard once;",
    "              keys: space pause/resume, + and - volume, q or Ctrl-C quit",
    "  --volume N  live play: start at volume N, 0 to 64 (64 is full)",
    "  --paused    live play: start paused",
    "  --info      print the module: header, order list, patterns, instruments and samples",
    "  --wav OUT   render the song once into OUT, a 48 kHz 16-bit stereo WAV file",
    "  --seconds N render N seconds at most (with --loop: exactly N seconds)",
    "  --loop      let the song restart at its end (--wav then needs --seconds)",
    "  --builtin   the module built into the program, in place of FILE",
    "  -h, --help  print this help and exit",
};

bool is_help(const char* argument) {
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

const OptionRow* find_option(const char* name) {
  for (const OptionRow& row : OPTION_ROWS)
    if (std::strcmp(row.name, name) == 0) return &row;
  return nullptr;
}

bool check_wav_length(const Options& options, std::string& reason) {
  if (options.mode == Mode::WAV && options.loop && options.seconds == 0) {
    reason = "--wav with --loop needs --seconds";
    return false;
  }
  return true;
}

bool check_module_choice(const Options& options, std::string& reason) {
  if (options.file && options.builtin) {
    reason = "give FILE or --builtin, not both";
    return false;
  }
  if (!options.file && !options.builtin) {
    reason = "missing FILE";
    return false;
  }
  return true;
}

}  // namespace

bool parse_options(int argc, char** argv, Options& options, std::string& reason) {
  // Help wins over everything else on the line, as users expect.
  for (int i = 1; i < argc; ++i)
    if (is_help(argv[i])) {
      options.mode = Mode::HELP;
      return true;
    }

  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (!options_ended && std::strcmp(argument, "--") == 0) {
      options_ended = true;
      continue;
    }
    if (!options_ended && argument[0] == '-' && argument[1] != 0) {
      const OptionRow* row = find_option(argument);
      if (!row) {
        reason = std::string("unknown option ") + argument;
        return false;
      }
      const char* value = nullptr;
      if (row->takes_value) {
        if (i + 1 >= argc) {
          reason = std::string(argument) + " needs a value";
          return false;
        }
        value = argv[++i];
      }
      if (!row->apply(options, value, reason)) return false;
      continue;
    }
    if (options.file) {
      reason = std::string("unexpected argument ") + argument;
      return false;
    }
    options.file = argument;
  }
  return check_wav_length(options, reason) && check_module_choice(options, reason);
}

void print_usage(std::FILE* out) {
  for (const char* line : USAGE) std::fprintf(out, "%s\n", line);
}
