// Names printed to a terminal cannot steer it: control characters and broken UTF-8 come out as
// \xNN, and only on a terminal.
#include "apps/printable_text.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "apps/info_command.h"

namespace {

// Checks how text meant for a terminal is escaped, from the conversion itself up to a whole
// command. A table of byte strings first goes straight through escape_controls. Then printable_for
// and info_command get a stream on a pseudo-terminal, where escapes must appear as text, while a
// temporary file must receive the bytes unchanged. In the last test the controlling end is read
// back, so what is compared is what a terminal would really receive.
struct EscapeCase {
  const char* what;
  std::string text;
  std::string shown;
};

// One literal is split after \x9b because a hex escape takes every hex digit that follows, so the
// 2 would otherwise become part of it.
const EscapeCase ESCAPE_CASES[] = {
    {"plain", "song.xm", "song.xm"},
    {"escape sequence", "a\x1b[31mred", "a\\x1B[31mred"},
    {"tab, newline, DEL", "a\tb\nc\x7f", "a\\x09b\\x0Ac\\x7F"},
    {"bell and carriage return", "\a\r", "\\x07\\x0D"},
    {"UTF-8 letters", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5",
     "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
    {"C1 control in UTF-8 (CSI)",
     "x\xc2\x9b"
     "2J",
     "x\\xC2\\x9B2J"},
    {"no-break space after C1", "\xc2\xa0", "\xc2\xa0"},
    {"Latin-1 byte", "caf\xe9", "caf\\xE9"},
    {"lone C1 byte", "\x9b", "\\x9B"},
    {"cut sequence", "\xe2\x82", "\\xE2\\x82"},
    {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
    {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
    {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
};

TEST(EscapeControls, ControlsAndBrokenUtf8BecomeHex) {
  for (const EscapeCase& c : ESCAPE_CASES) EXPECT_EQ(escape_controls(c.text), c.shown) << c.what;
}

TEST(PrintableFor, EscapesOnATerminalOnly) {
  int controller = -1, terminal = -1;
  ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  std::FILE* on_terminal = fdopen(terminal, "w");
  std::FILE* in_file = std::tmpfile();
  EXPECT_EQ(printable_for(on_terminal, "a\x1b]0;title\a"), "a\\x1B]0;title\\x07");
  EXPECT_EQ(printable_for(in_file, "a\x1b]0;title\a"), "a\x1b]0;title\a");
  std::fclose(in_file);
  // The stream took over the terminal descriptor at fdopen, so fclose closes that too and only the
  // controller is left to close by hand.
  std::fclose(on_terminal);
  close(controller);
}

TEST(PrintableFor, AFileNameInAnErrorLineOnATerminalIsEscaped) {
  int controller = -1, terminal = -1;
  ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  std::FILE* err = fdopen(terminal, "w");
  Options options;
  options.mode = Mode::INFO;
  options.files = {"/nonexistent/\x1b[2J.xm"};
  EXPECT_EQ(info_command(options, stdout, err), 1);
  // The message may still sit in the stream's buffer, and the read below would then wait for bytes
  // that never arrive.
  std::fflush(err);
  char shown[256] = {};
  const ssize_t got = read(controller, shown, sizeof shown - 1);
  ASSERT_GT(got, 0);
  // The terminal turns the newline into CR LF.
  EXPECT_EQ(std::string(shown, static_cast<size_t>(got)),
            "vantorell-play: /nonexistent/\\x1B[2J.xm: No such file or directory\r\n");
  std::fclose(err);
  close(controller);
}

}  // namespace
