#include "apps/options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/wave_out.h"

namespace {

constexpr double MAX_SECONDS = 24 * 60 * 60;

// The modes an option applies to, as bits.
constexpr uint32_t FOR_PLAY = 1u << static_cast<int>(Mode::PLAY);
constexpr uint32_t FOR_INFO = 1u << static_cast<int>(Mode::INFO);
constexpr uint32_t FOR_WAV = 1u << static_cast<int>(Mode::WAV);
constexpr uint32_t FOR_ALL = FOR_PLAY | FOR_INFO | FOR_WAV;

// One row per option: a new mode adds its rows here and its lines to USAGE.
struct OptionRow {
  const char* name;
  bool takes_value;  // given twice, it would be unclear which value counts: refused
  uint32_t modes;    // given with any other mode, it would be ignored: refused
  bool (*apply)(Options& options, const char* value, std::string& reason);
};

const char* mode_name(Mode mode) {
  switch (mode) {
    case Mode::PLAY:
      return "live play";
    case Mode::INFO:
      return "--info";
    case Mode::WAV:
      return "--wav";
    case Mode::VERSION:
      return "--version";
    case Mode::HELP:
      break;
  }
  return "--help";
}

// Digits with at most one decimal point: no sign, space, exponent, hexadecimal or "inf".
bool is_plain_decimal(const char* text) {
  bool digits = false;
  bool point = false;
  for (const char* at = text; *at; ++at) {
    if (std::isdigit(static_cast<unsigned char>(*at))) {
      digits = true;
    } else if (*at == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool set_mode(Options& options, Mode mode, const char* name, std::string& reason) {
  if (options.mode != Mode::PLAY && options.mode != mode) {
    reason = std::string(name) + " cannot be combined with another mode";
    return false;
  }
  options.mode = mode;
  return true;
}

bool set_seconds(Options& options, const char* value, std::string& reason) {
  const double seconds = is_plain_decimal(value) ? std::strtod(value, nullptr) : 0;
  // At least one frame, so a render is never empty; up to a day, so every length in frames
  // fits every counter on the way.
  if (!(seconds * OUTPUT_RATE >= 1) || seconds > MAX_SECONDS) {
    reason = "--seconds needs a decimal number of seconds from 1/" + std::to_string(OUTPUT_RATE) +
             " (one frame) to " + std::to_string(static_cast<uint32_t>(MAX_SECONDS)) + ", not " +
             value;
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
    {"--info", false, FOR_ALL,
     [](Options& options, const char*, std::string& reason) {
       return set_mode(options, Mode::INFO, "--info", reason);
     }},
    {"--wav", true, FOR_ALL,
     [](Options& options, const char* value, std::string& reason) {
       options.wav_file = value;
       return set_mode(options, Mode::WAV, "--wav", reason);
     }},
    {"--seconds", true, FOR_WAV, set_seconds},
    {"--loop", false, FOR_PLAY | FOR_WAV,
     [](Options& options, const char*, std::string&) {
       options.loop = true;
       return true;
     }},
    {"--builtin", false, FOR_ALL,
     [](Options& options, const char*, std::string&) {
       options.builtin = true;
       return true;
     }},
    {"--volume", true, FOR_PLAY, set_volume},
    {"--paused", false, FOR_PLAY,
     [](Options& options, const char*, std::string&) {
       options.paused = true;
       return true;
     }},
};

const char* const USAGE[] = {
    "Usage: vantorell-play [--volume N] [--paused] [--loop] FILE",
    "       vantorell-play --info FILE | --info --builtin",
    "       vantorell-play --wav OUT.wav [--seconds N] [--loop] FILE",
    "       vantorell-play --help | --version",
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
    "  --version   print the version and exit",
};

bool is_help(const char* argument) {
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

const OptionRow* find_option(const char* name) {
  for (const OptionRow& row : OPTION_ROWS)
    if (std::strcmp(row.name, name) == 0) return &row;
  return nullptr;
}

constexpr size_t OPTION_COUNT = std::size(OPTION_ROWS);

// The mode may come last on the line, so what applies is known only at its end.
bool check_modes(const Options& options, const bool (&given)[OPTION_COUNT], std::string& reason) {
  const uint32_t mode = 1u << static_cast<int>(options.mode);
  for (size_t i = 0; i < OPTION_COUNT; ++i)
    if (given[i] && !(OPTION_ROWS[i].modes & mode)) {
      reason = std::string(OPTION_ROWS[i].name) + " does not apply to " + mode_name(options.mode);
      return false;
    }
  return true;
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
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) {
      options.mode = Mode::VERSION;
      return true;
    }

  bool options_ended = false;
  bool given[OPTION_COUNT] = {};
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
      bool& seen = given[row - OPTION_ROWS];
      if (seen && row->takes_value) {
        reason = std::string(argument) + " given twice";
        return false;
      }
      seen = true;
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
  return check_modes(options, given, reason) && check_wav_length(options, reason) &&
         check_module_choice(options, reason);
}

void print_usage(std::FILE* out) {
  for (const char* line : USAGE) std::fprintf(out, "%s\n", line);
}
