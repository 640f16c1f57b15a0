/*
 * Turns the command line into an Options value, or into one reason why it is refused.
 * parse_options looks for help and version first, then walks the arguments, finding each option in
 * a table whose function checks and stores its value. What depends on several options together is
 * checked after the walk, when the mode and all the files are known. The text parsers for counts,
 * times and channel lists are strict and refuse leftovers, so a mistyped value is reported instead
 * of being read in part.
 */
#include "apps/options.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "vantorell/vantorell.h"

namespace {

// One day, 86400 seconds; the upper limit for both --seconds and --start.
constexpr double MAX_SECONDS = 24 * 60 * 60;

// The modes an option applies to, as bits.
constexpr uint32_t FOR_PLAY = 1u << static_cast<int>(Mode::PLAY);
constexpr uint32_t FOR_INFO = 1u << static_cast<int>(Mode::INFO);
constexpr uint32_t FOR_WAV = 1u << static_cast<int>(Mode::WAV);
constexpr uint32_t FOR_RAW = 1u << static_cast<int>(Mode::RAW);
constexpr uint32_t FOR_RENDER = FOR_WAV | FOR_RAW;
constexpr uint32_t FOR_SONG = FOR_PLAY | FOR_RENDER;  // options that shape what plays
// Help and version have no bit here, since parse_options returns for them before the modes are
// checked.
constexpr uint32_t FOR_ALL = FOR_PLAY | FOR_INFO | FOR_RENDER;

constexpr uint32_t MAX_CHANNEL = 32;
constexpr uint32_t ALL_CHANNELS = 0xFFFFFFFFu;
constexpr double SECONDS_PER_MINUTE = 60;

// One row per option: a new mode adds its rows here and its lines to USAGE.
struct OptionRow {
  // Matched in full against the argument.
  const char* name;
  bool takes_value;  // given twice, it would be unclear which value counts: refused
  uint32_t modes;    // given with any other mode, it would be ignored: refused
  // Gets a null value when takes_value is false. Returns false with `reason` filled in to refuse
  // the option.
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
    case Mode::RAW:
      return "--raw";
    case Mode::VERSION:
      return "--version";
    case Mode::HELP:
      break;
  }
  return "--help";
}

// Digits with at most one decimal point: no sign, space, exponent, hexadecimal or "inf".
bool is_plain_decimal(const char* text) {
  // Stays false for "" and ".", which are refused, while "5." and ".5" pass. Callers test with
  // this before strtod, which by itself accepts far more.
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

// Digits only, at most `max`.
bool parse_count(const char* text, long max, long& value) {
  // strtol would read an empty text as 0, so it is refused here.
  if (!*text) return false;
  for (const char* at = text; *at; ++at)
    if (!std::isdigit(static_cast<unsigned char>(*at))) return false;
  // strtol sets errno on overflow but does not clear it on success, so an older error has to be
  // wiped first. Base 10 reads "010" as ten.
  errno = 0;
  value = std::strtol(text, nullptr, 10);
  return errno == 0 && value <= max;
}

bool set_mode(Options& options, Mode mode, const char* name, std::string& reason) {
  // PLAY doubles as "no mode chosen yet". Repeating --info is accepted, while --info with --wav is
  // refused in either order.
  if (options.mode != Mode::PLAY && options.mode != mode) {
    reason = std::string(name) + " cannot be combined with another mode";
    return false;
  }
  options.mode = mode;
  return true;
}

bool set_seconds(Options& options, const char* value, std::string& reason) {
  // Text that is not a plain decimal becomes 0, which the range check below then refuses with the
  // same message.
  const double seconds = is_plain_decimal(value) ? std::strtod(value, nullptr) : 0;
  // At least one frame, so a render is never empty (checked again at a lower --rate); up to a
  // day, so every length in frames fits every counter on the way.
  if (!(seconds * VANTORELL_DEFAULT_RATE >= 1) || seconds > MAX_SECONDS) {
    reason = "--seconds needs a decimal number of seconds from 1/" +
             std::to_string(VANTORELL_DEFAULT_RATE) + " (one frame) to " +
             std::to_string(static_cast<uint32_t>(MAX_SECONDS)) + ", not " + value;
    return false;
  }
  options.seconds = seconds;
  return true;
}

bool set_volume(Options& options, const char* value, std::string& reason) {
  long volume = 0;
  if (!parse_count(value, MAX_PLAYER_VOLUME, volume)) {
    reason = std::string("--volume needs a number from 0 to 64, not ") + value;
    return false;
  }
  options.volume = static_cast<int>(volume);
  return true;
}

// The limit is that of int32_t, so the cast below loses nothing.
bool set_repeat(Options& options, const char* value, std::string& reason) {
  long repeats = 0;
  if (!parse_count(value, INT32_MAX, repeats)) {
    reason = std::string("--repeat needs a count from 0 up, not ") + value;
    return false;
  }
  options.repeats = static_cast<int32_t>(repeats);
  return true;
}

bool set_start(Options& options, const char* value, std::string& reason) {
  double seconds = 0;
  // The limit is inclusive: 1440:00 is 86400 seconds and passes, 1440:01 does not.
  if (!parse_song_time(value, seconds) || seconds > MAX_SECONDS) {
    reason = std::string("--start needs a song time (90, 1:30 or 1:30.5), not ") + value;
    return false;
  }
  options.start_seconds = seconds;
  return true;
}

bool set_order(Options& options, const char* value, std::string& reason) {
  const std::string text = value;
  const size_t colon = text.find(':');
  long order = 0;
  long row = 0;
  // Without a colon, substr takes the whole text and the row stays 0. "12:32" gives order 12 and
  // row 32; "12:" is refused because the row is empty.
  const std::string order_text = text.substr(0, colon);
  const bool good = parse_count(order_text.c_str(), 255, order) &&
                    (colon == std::string::npos || parse_count(value + colon + 1, 255, row));
  if (!good) {
    reason = std::string("--order needs an order position 0..255, optionally :ROW, not ") + value;
    return false;
  }
  options.start_order = static_cast<int32_t>(order);
  options.start_row = static_cast<int32_t>(row);
  return true;
}

bool set_mute(Options& options, const char* value, std::string& reason) {
  uint32_t channels = 0;
  if (!parse_channel_list(value, channels)) {
    reason = std::string("--mute needs channels 1..32 such as 1,3-5, not ") + value;
    return false;
  }
  // Added to what is already muted, so --mute and --solo work together in either order: --mute 2
  // with --solo 1-3 leaves channels 1 and 3 sounding.
  options.muted |= channels;
  return true;
}

bool set_solo(Options& options, const char* value, std::string& reason) {
  uint32_t channels = 0;
  if (!parse_channel_list(value, channels)) {
    reason = std::string("--solo needs channels 1..32 such as 1,3-5, not ") + value;
    return false;
  }
  // Mutes the complement of the list: --solo 1,3 has bits 0 and 2, so 0xFFFFFFFA is muted.
  options.muted |= ALL_CHANNELS & ~channels;
  return true;
}

bool set_rate(Options& options, const char* value, std::string& reason) {
  long rate = 0;
  // parse_count checks only the upper limit, so the lower one is tested here.
  if (!parse_count(value, VANTORELL_MAX_RATE, rate) || rate < VANTORELL_MIN_RATE) {
    reason = std::string("--rate needs a rate in Hz from 8000 to 192000, not ") + value;
    return false;
  }
  options.rate = static_cast<uint32_t>(rate);
  return true;
}

// Returns true so that the rows for plain switches can pass it on as their result.
bool set_flag(bool& flag) {
  flag = true;
  return true;
}

// A row's index is also its index in the `given` array of parse_options. The mode options carry
// FOR_ALL so that check_modes lets them through; a clash between modes is caught by set_mode.
const OptionRow OPTION_ROWS[] = {
    {"--info", false, FOR_ALL,
     [](Options& options, const char*, std::string& reason) {
       return set_mode(options, Mode::INFO, "--info", reason);
     }},
    {"--wav", true, FOR_ALL,
     [](Options& options, const char* value, std::string& reason) {
       options.out_file = value;
       return set_mode(options, Mode::WAV, "--wav", reason);
     }},
    {"--raw", true, FOR_ALL,
     [](Options& options, const char* value, std::string& reason) {
       options.out_file = value;
       return set_mode(options, Mode::RAW, "--raw", reason);
     }},
    {"--seconds", true, FOR_RENDER, set_seconds},
    {"--rate", true, FOR_RENDER, set_rate},
    {"--loop", false, FOR_SONG,
     [](Options& options, const char*, std::string&) { return set_flag(options.loop); }},
    {"--repeat", true, FOR_SONG, set_repeat},
    {"--start", true, FOR_SONG, set_start},
    {"--order", true, FOR_SONG, set_order},
    {"--mute", true, FOR_SONG, set_mute},
    {"--solo", true, FOR_SONG, set_solo},
    {"--builtin", false, FOR_ALL,
     [](Options& options, const char*, std::string&) { return set_flag(options.builtin); }},
    {"--shuffle", false, FOR_PLAY,
     [](Options& options, const char*, std::string&) { return set_flag(options.shuffle); }},
    {"--volume", true, FOR_PLAY, set_volume},
    {"--paused", false, FOR_PLAY,
     [](Options& options, const char*, std::string&) { return set_flag(options.paused); }},
};

const char* const USAGE[] = {
    "Usage: vantorell-play [OPTIONS] FILE...",
    "       vantorell-play --info FILE...",
    "       vantorell-play --wav OUT.wav | --raw OUT [OPTIONS] FILE",
    "       vantorell-play --help | --version",
    "",
    "Reads XM (FastTracker 2) modules; FILE - reads one from standard input.",
    "",
    "  (no mode)     play the FILEs through the audio device, one after the other; keys:",
    "                space pause/resume, + and - volume, n and p next and previous file,",
    "                Right and Left 10 s on and back, Up and Down one order position on and",
    "                back, 1-9 and 0 mute or unmute channels 1-10, q or Ctrl-C quit",
    "  --volume N    live play: start at volume N, 0 to 64 (64 is full)",
    "  --paused      live play: start paused",
    "  --shuffle     live play: the FILEs in a random order",
    "  --info        print each module: header, order list, patterns, instruments, samples",
    "  --wav OUT     render the song into OUT, a 16-bit stereo WAV file (- for stdout)",
    "  --raw OUT     the same as headerless 16-bit little-endian stereo frames",
    "  --rate HZ     --wav and --raw: the output rate, 8000 to 192000 (default 48000)",
    "  --seconds N   render N seconds at most (with --loop: exactly N seconds)",
    "  --repeat N    play the song N more times after the first",
    "  --loop        let the song restart at its end forever (--wav, --raw need --seconds)",
    "  --start TIME  start at song time TIME: 90, 1:30 or 1:30.5",
    "  --order N[:ROW] start at order position N (from 0), row ROW (default 0)",
    "  --mute LIST   mute channels LIST (from 1), such as 1,3-5",
    "  --solo LIST   mute every channel but those in LIST",
    "  --builtin     the module built into the program, in place of FILE",
    "  -h, --help    print this help and exit",
    "  --version     print the version and exit",
};

bool is_help(const char* argument) {
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

// Matches whole names only, so neither a shortened option nor the form --rate=44100 is found. The
// result points into OPTION_ROWS, and callers subtract the table's start to get the row's index.
const OptionRow* find_option(const char* name) {
  for (const OptionRow& row : OPTION_ROWS)
    if (std::strcmp(row.name, name) == 0) return &row;
  return nullptr;
}

constexpr size_t OPTION_COUNT = std::size(OPTION_ROWS);

// The mode may come last on the line, so what applies is known only at its end.
bool check_modes(const Options& options, const bool (&given)[OPTION_COUNT], std::string& reason) {
  // For example, --rate without --wav or --raw leaves the mode at PLAY, whose bit is not in
  // FOR_RENDER, and is refused. With several misfits, the first in table order is named.
  const uint32_t mode = 1u << static_cast<int>(options.mode);
  for (size_t i = 0; i < OPTION_COUNT; ++i)
    if (given[i] && !(OPTION_ROWS[i].modes & mode)) {
      reason = std::string(OPTION_ROWS[i].name) + " does not apply to " + mode_name(options.mode);
      return false;
    }
  return true;
}

bool check_render(const Options& options, std::string& reason) {
  if (options.mode != Mode::WAV && options.mode != Mode::RAW) return true;
  const char* name = mode_name(options.mode);
  // Zero seconds means that --seconds was not given, as set_seconds refuses anything shorter than
  // a frame. An endless song without it would never finish rendering.
  if (options.loop && options.seconds == 0) {
    reason = std::string(name) + " with --loop needs --seconds";
    return false;
  }
  // Repeats the one-frame test at the chosen rate, since --rate may follow --seconds: 0.00005 s is
  // 2.4 frames at 48000 Hz but only 0.4 at 8000 Hz.
  if (options.seconds > 0 && !(options.seconds * options.rate >= 1)) {
    reason = "--seconds is shorter than one frame at " + std::to_string(options.rate) + " Hz";
    return false;
  }
  // There is a single output file, so one module at most can go into it.
  if (options.files.size() > 1) {
    reason = std::string(name) + " renders one FILE";
    return false;
  }
  return true;
}

bool check_song_choices(const bool (&given)[OPTION_COUNT], std::string& reason) {
  // Looks at what was typed and not at the stored values, so --loop with --repeat 0 is refused
  // too. `name` must be in the table, because the lookup's result is used without a null test.
  auto was_given = [&](const char* name) { return given[find_option(name) - OPTION_ROWS]; };
  if (was_given("--loop") && was_given("--repeat")) {
    reason = "give --loop or --repeat, not both";
    return false;
  }
  if (was_given("--start") && was_given("--order")) {
    reason = "give --start or --order, not both";
    return false;
  }
  return true;
}

// Exactly one source has to be chosen: at least one FILE, or --builtin.
bool check_module_choice(const Options& options, std::string& reason) {
  if (!options.files.empty() && options.builtin) {
    reason = "give FILE or --builtin, not both";
    return false;
  }
  if (options.files.empty() && !options.builtin) {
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
  // Like help, this is looked for in every argument, including option values and what follows
  // "--".
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) {
      options.mode = Mode::VERSION;
      return true;
    }

  // After the first "--", each argument is a file, even one that begins with a dash.
  bool options_ended = false;
  bool given[OPTION_COUNT] = {};
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (!options_ended && std::strcmp(argument, "--") == 0) {
      options_ended = true;
      continue;
    }
    // A lone "-" has no second character and falls through to the files, where it names standard
    // input.
    if (!options_ended && argument[0] == '-' && argument[1] != 0) {
      const OptionRow* row = find_option(argument);
      if (!row) {
        reason = std::string("unknown option ") + argument;
        return false;
      }
      bool& seen = given[row - OPTION_ROWS];
      // Switches without a value may be repeated, as a second one changes nothing.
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
        // Takes the next argument as it is, even with a leading dash, so --wav - works; advancing
        // i keeps it from being read again as an option or file.
        value = argv[++i];
      }
      if (!row->apply(options, value, reason)) return false;
      continue;
    }
    // Stores the pointer from argv without copying the text.
    options.files.push_back(argument);
  }
  // Stops at the first check that fails, so `reason` describes that one. `options` may already be
  // partly filled when false is returned.
  return check_modes(options, given, reason) && check_song_choices(given, reason) &&
         check_render(options, reason) && check_module_choice(options, reason);
}

bool parse_song_time(const char* text, double& seconds) {
  // Up to two "N:" fields before the seconds, each multiplying what came before by 60.
  double total = 0;
  const char* field = text;
  for (int colons = 0;; ++colons) {
    const char* colon = std::strchr(field, ':');
    if (!colon) break;
    long value = 0;
    const std::string whole(field, colon);
    // A third colon is refused. `whole` holds just the text before the colon, so an empty field,
    // as in ":30", fails as well.
    if (colons == 2 || !parse_count(whole.c_str(), INT32_MAX, value)) return false;
    // Only the leading field may exceed 59: 90:00 is fine, 1:75:00 is not.
    if (colons > 0 && value >= SECONDS_PER_MINUTE) return false;
    // "1:02:03" makes total 1, then 62, and the last step gives 62 * 60 + 3 = 3723 seconds.
    total = total * SECONDS_PER_MINUTE + value;
    field = colon + 1;
  }
  if (!is_plain_decimal(field)) return false;
  const double last = std::strtod(field, nullptr);
  // A time without colons is plain seconds and may be 60 or more, such as 90; after a colon the
  // seconds must stay below 60. `seconds` is written only on success.
  if (field != text && last >= SECONDS_PER_MINUTE) return false;
  seconds = total * SECONDS_PER_MINUTE + last;
  return true;
}

bool parse_channel_list(const char* text, uint32_t& channels) {
  // Bits gather here item by item, so a refused list may leave some set; the callers pass a local
  // and use it only on success.
  channels = 0;
  std::string rest = text;
  for (;;) {
    const size_t comma = rest.find(',');
    const std::string item = rest.substr(0, comma);
    const size_t dash = item.find('-');
    long first = 0;
    long last = 0;
    // An empty item fails in parse_count, which refuses "1,,2" and a trailing comma.
    if (!parse_count(item.substr(0, dash).c_str(), MAX_CHANNEL, first)) return false;
    last = first;
    // A single number is a range of one. "3-" and "3-4-5" both fail, as what follows the first
    // dash must be digits alone.
    if (dash != std::string::npos && !parse_count(item.c_str() + dash + 1, MAX_CHANNEL, last))
      return false;
    // Channels count from 1, and a range has to run upward.
    if (first < 1 || last < first) return false;
    // For "1,3-5" the first item sets bit 0 and the second bits 2 to 4, giving 0x1D. Channel 32 is
    // the highest and uses bit 31.
    for (long channel = first; channel <= last; ++channel) channels |= 1u << (channel - 1);
    if (comma == std::string::npos) return true;
    rest = rest.substr(comma + 1);
  }
}

void print_usage(std::FILE* out) {
  for (const char* line : USAGE) std::fprintf(out, "%s\n", line);
}
