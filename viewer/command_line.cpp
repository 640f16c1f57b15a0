/*
 * Turns the argument list into ViewerOptions in a single pass, then checks the combination. Each
 * argument is matched as an option or taken as the one file name, and options with a value also
 * consume the argument after it. The first error stops the parse with a reason, and options set
 * before it stay set. File names are kept as pointers into argv, so argv must outlive the options.
 */
#include "viewer/command_line.h"

#include <cstring>

namespace {

bool is(const char* arg, const char* name) {
  return std::strcmp(arg, name) == 0;
}

// The value after option `argv[i]`, moving i onto it; null when the line ends first.
const char* value_of(int argc, char** argv, int& i) {
  // The next argument is taken whatever it looks like: in "--music --text" the module name is
  // "--text".
  return i + 1 < argc ? argv[++i] : nullptr;
}

bool check_exports(const ViewerOptions& options, std::string& reason) {
  if (options.png_file && options.text) {
    reason = "give --png or --text, not both";
    return false;
  }
  if ((options.png_file || options.text) && options.music_file) {
    // The check above has ruled out both being set, so testing text alone names the right option.
    reason = std::string("--music does not apply to ") + (options.text ? "--text" : "--png");
    return false;
  }
  return true;
}

}  // namespace

bool parse_viewer_options(int argc, char** argv, ViewerOptions& options, std::string& reason) {
  bool only_files = false;  // after "--" every argument is a file name
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A lone "-" counts as a file name, and so does an empty argument, whose first character is
    // the terminator.
    const bool is_option = !only_files && arg[0] == '-' && arg[1] != 0;
    if (is_option && is(arg, "--")) {
      // Only the first "--" gets here; a second one is no longer an option and becomes the file
      // name.
      only_files = true;
    } else if (is_option && (is(arg, "--help") || is(arg, "-h"))) {
      // Parsing goes on after --help and --version, so a mistake later on the line still makes it
      // fail.
      options.help = true;
    } else if (is_option && is(arg, "--version")) {
      options.version = true;
    } else if (is_option && is(arg, "--text")) {
      options.text = true;
    } else if (is_option && is(arg, "--music")) {
      // A repeated option overwrites the earlier value, so the last one counts.
      options.music_file = value_of(argc, argv, i);
      if (!options.music_file) {
        reason = "--music needs a MODULE";
        return false;
      }
    } else if (is_option && is(arg, "--png")) {
      options.png_file = value_of(argc, argv, i);
      if (!options.png_file) {
        reason = "--png needs an OUT.png";
        return false;
      }
    } else if (is_option && is(arg, "--encoding")) {
      const char* name = value_of(argc, argv, i);
      if (!name) {
        reason = "--encoding needs a NAME (cp437, utf-8, utf-16, latin-1)";
        return false;
      }
      if (!parse_text_encoding(name, options.encoding)) {
        reason = std::string("unknown encoding ") + name + " (cp437, utf-8, utf-16, latin-1)";
        return false;
      }
    } else if (is_option) {
      // Reached only when no known option matched, so a new option needs its branch above this
      // one.
      reason = std::string("unknown option ") + arg;
      return false;
    } else if (options.nfo_file) {
      reason = std::string("more than one FILE: ") + arg;
      return false;
    } else {
      options.nfo_file = arg;
    }
  }
  // Conflicts are checked after the loop so that the order of the options makes no difference:
  // "--text --png a.png" and "--png a.png --text" fail alike.
  return check_exports(options, reason);
}

void print_viewer_usage(std::FILE* out) {
  std::fputs(
      "usage: vantorell [--encoding NAME] [--music MODULE.xm] [FILE]\n"
      "       vantorell --png OUT.png [--encoding NAME] [FILE]\n"
      "       vantorell --text [--encoding NAME] [FILE]\n"
      "Shows an NFO file scrolling in a small window while music plays.\n"
      "\n"
      "  FILE               the text file to show (default: Vantorell.nfo in the current\n"
      "                     directory)\n"
      "  --encoding NAME    read FILE as cp437, utf-8, utf-16 or latin-1 (default: UTF-16\n"
      "                     by its byte-order mark, UTF-8 when it is valid UTF-8, else cp437)\n"
      "  --music MODULE.xm  play this XM module instead of the built-in one\n"
      "  --png OUT.png      draw the whole text into a PNG picture, without a window\n"
      "  --text             write the text to standard output as UTF-8, without a window\n"
      "  --version          show the version\n"
      "  --help             show this help\n"
      "\n"
      "Keys: + faster, - slower, P pause and resume, X or Esc exit; wheel, arrows, Page Up,\n"
      "Page Down, Home and End move the text by hand (P scrolls on from there); Left, Right\n"
      "and Shift+wheel move a wide text sideways; Ctrl+C copies the text. Drop a file on the\n"
      "window to show it; drag the window with the left mouse button.\n",
      out);
}
