// Live play: its options, its status line, the terminal it borrows and gives back, and the
// command itself through SDL's dummy driver and with no audio device at all.
#include "apps/live_command.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/live_line.h"
#include "apps/options.h"
#include "apps/terminal.h"
#include "module/xm_writer.h"
#include "tests/support/module_builders.h"
#include "tests/support/temp_file.h"

namespace {

// What one command line should give. The volume and paused fields count only for accepted lines;
// in a refused row they are fillers.
struct VolumeCase {
  std::vector<const char*> arguments;
  const char* reason;  // "" when accepted
  int volume;
  bool paused;
};

// Both ends of the range, 0 and 64, are accepted and the neighbours -1 and 65 refused. "-1" must
// be taken as the value of --volume in spite of its dash, or the reason would speak of an unknown
// option.
const VolumeCase VOLUME_CASES[] = {
    {{"a.xm"}, "", 64, false},
    {{"--volume", "0", "a.xm"}, "", 0, false},
    {{"--volume", "64", "--paused", "a.xm"}, "", 64, true},
    {{"--volume", "65", "a.xm"}, "--volume needs a number from 0 to 64, not 65", 64, false},
    {{"--volume", "-1", "a.xm"}, "--volume needs a number from 0 to 64, not -1", 64, false},
    {{"--volume", "ten", "a.xm"}, "--volume needs a number from 0 to 64, not ten", 64, false},
    {{"a.xm", "--volume"}, "--volume needs a value", 64, false},
};

TEST(LiveOptions, VolumeAndPaused) {
  for (const VolumeCase& c : VOLUME_CASES) {
    std::vector<char*> argv = {const_cast<char*>("vantorell-play")};
    for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
    Options options;
    std::string reason;
    const bool accepted =
        parse_options(static_cast<int>(argv.size()), argv.data(), options, reason);
    // The second argument tells the rows apart better, since the first is often just "--volume"; a
    // row with one argument has only the first.
    SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0]);
    EXPECT_EQ(accepted, std::string(c.reason).empty());
    EXPECT_EQ(reason, c.reason);
    if (accepted) {
      EXPECT_EQ(options.mode, Mode::PLAY);
      EXPECT_EQ(options.volume, c.volume);
      EXPECT_EQ(options.paused, c.paused);
    }
  }
}

// Times are in milliseconds and cut, not rounded, to tenths: 72345 shows as 1:12.3 and 999 as
// 0:00.9. The level word carries left in its high 16 bits and right in its low 16: 8192 fills all
// 16 cells, 2048 fills 4.
TEST(LiveLine, ShowsTimesPositionBarsVolumeAndPause) {
  const LiveView view{72345, true, 105000, 3, 17, (8192u << 16) | 2048u, 40, true, 1, 1, "", 0};
  EXPECT_EQ(format_live_line(view),
            "  1:12.3 / 1:45.0  order 03 row 17  L [################] R [####------------]"
            "  vol 40  paused");
  const LiveView quiet{0, true, 999, 0, 0, 0, 64, false, 1, 1, "", 0};
  EXPECT_EQ(format_live_line(quiet),
            "  0:00.0 / 0:00.9  order 00 row 00  L [----------------] R [----------------]"
            "  vol 64");
  // The false says that the song's length is not known yet, so the line shows dashes in its place,
  // as wide as a real time.
  const LiveView measuring{1500, false, 0, 0, 2, 0, 64, false, 1, 1, "", 0};
  EXPECT_EQ(format_live_line(measuring),
            "  0:01.5 / -:--.-  order 00 row 02  L [----------------] R [----------------]"
            "  vol 64");
  // Several files: which one first; muted channels as a list with ranges.
  const LiveView second{0, true, 999, 0, 0, 0, 64, true, 2, 5, "b.xm", 0x1Du | (1u << 9)};
  // Bit n - 1 of the mask stands for channel n. 0x1D has bits 0, 2, 3 and 4, so channels 1, 3, 4
  // and 5, and bit 9 adds channel 10; neighbours join into a range, giving "1,3-5,10".
  EXPECT_EQ(format_live_line(second),
            "2/5 b.xm  0:00.0 / 0:00.9  order 00 row 00  L [----------------] R "
            "[----------------]  vol 64  muted 1,3-5,10  paused");
}

TEST(LiveLine, LevelBarsFillAtAQuarterOfFullScaleAndNeverOverflow) {
  struct Case {
    uint32_t level;
    int cells;
  };
  // These values fit 512 per cell, rounded down: 256 is half a cell and shows none, 4096 / 512 is
  // 8. 32768 would be 64 cells and is held at 16, the width of the bar.
  const std::array<Case, 5> cases = {{{0, 0}, {255, 0}, {256, 0}, {4096, 8}, {32768, 16}}};
  for (const Case& c : cases) EXPECT_EQ(level_bar_cells(c.level), c.cells) << c.level;
}

// Standard input on a pseudo-terminal for the length of one test.
class OnPseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    saved_stdin = dup(STDIN_FILENO);
    ASSERT_EQ(dup2(terminal, STDIN_FILENO), STDIN_FILENO);
  }
  void TearDown() override {
    // Has to come while standard input is still the pseudo-terminal whose settings were changed.
    // It also covers a test that ends, or fails, without restoring them itself.
    terminal_restore();
    dup2(saved_stdin, STDIN_FILENO);
    close(saved_stdin);
    close(terminal);
    close(controller);
  }
  tcflag_t local_flags() {
    // Zeroed first, so a failed tcgetattr gives 0 rather than stray bits.
    termios now{};
    tcgetattr(STDIN_FILENO, &now);
    return now.c_lflag;
  }
  // GoogleTest runs TearDown even when SetUp fails half-way; a descriptor still at -1 then makes
  // dup2 and close fail without touching a real one.
  int controller = -1, terminal = -1, saved_stdin = -1;
};

TEST_F(OnPseudoTerminal, KeysArriveSinglyAndTheSettingsComeBack) {
  const tcflag_t before = local_flags();
  // Shows that the terminal starts in line mode; otherwise the check after terminal_begin would
  // prove nothing.
  ASSERT_NE(before & ICANON, 0u);
  ASSERT_TRUE(terminal_begin());
  EXPECT_EQ(local_flags() & (ICANON | ECHO), 0u);
  EXPECT_NE(local_flags() & ISIG, 0u);  // Ctrl-C still raises SIGINT

  // What is written to the controller side reaches standard input as if typed. In line mode a lone
  // "q" would wait there for a newline.
  ASSERT_EQ(write(controller, "q", 1), 1);  // no Enter needed
  EXPECT_EQ(terminal_read_key(5000), 'q');
  // With a limit of 0 and nothing left to read, -1 stands for no key.
  EXPECT_EQ(terminal_read_key(0), -1);

  terminal_restore();
  EXPECT_EQ(local_flags(), before);
  terminal_restore();  // twice is harmless
  EXPECT_EQ(local_flags(), before);
}

TEST_F(OnPseudoTerminal, InterruptIsSeenAsAFlag) {
  ASSERT_TRUE(terminal_begin());
  // Must follow terminal_begin, which puts the handler in place: by default SIGINT ends the
  // process. raise returns only after the handler has run, so the flag can be checked at once.
  std::raise(SIGINT);  // handled: the process goes on
  EXPECT_TRUE(terminal_interrupted());
  EXPECT_EQ(terminal_read_key(0), -1);
}

// One short tone: 2 rows at speed 3, 5760 frames (0.12 s).
XmModule short_module() {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 32; ++i) ramp.push_back(static_cast<int16_t>(i * 1000));
  XmSample sample = sample_of(ramp);
  sample.is_16bit = true;
  sample.loop_type = 1;
  // The loop is as long as the ramp, so the tone goes on after its 32 frames have played once.
  sample.loop_length = 32;
  // 2 rows of 3 ticks are 6 ticks, and at 960 frames each, 0.02 s at 48000 Hz, they make the 5760
  // frames.
  XmModule module = sounding_song(2, 3, instrument_of({sample}));
  module.name = "short tone";
  return module;
}

struct LiveRun {
  const char* driver;
  int status;
  const char* out;  // what standard output holds
  const char* err;  // what standard error holds
};

TEST(LiveCommand, PlaysOnceThroughOrExplainsTheMissingDevice) {
  const TempFile module_file("short.xm");
  ASSERT_TRUE(module_file.write(write_xm(short_module())));
  const std::array<LiveRun, 2> runs = {{
      {"dummy", 0, "short tone\n", ""},
      {"no-such-driver", 1, "",
       "vantorell-play: no audio device; render to a file with --wav OUT.wav\n"},
  }};
  for (const LiveRun& run : runs) {
    SCOPED_TRACE(run.driver);
    // Set before the command opens its audio, and with overwrite on, so the second run does not
    // keep "dummy" and a value from the caller's environment does not count.
    setenv("SDL_AUDIODRIVER", run.driver, 1);
    Options options;
    options.files = {module_file.c_str()};
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // Returns by itself once the song has been heard: no key is needed.
    EXPECT_EQ(live_command(options, out, err), run.status);
    // Compared whole, so a status line in either stream would fail the test.
    EXPECT_EQ(read_back(out), run.out);
    EXPECT_EQ(read_back(err), run.err);
    std::fclose(out);
    std::fclose(err);
  }
  // The environment belongs to the whole process; left set, the missing driver would carry over to
  // later tests.
  unsetenv("SDL_AUDIODRIVER");
}

TEST(LiveCommand, AModuleThatDoesNotLoadGetsOneLine) {
  Options options;
  options.files = {"/nonexistent/song.xm"};
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(live_command(options, stdout, err), 1);
  EXPECT_EQ(read_back(err), "vantorell-play: /nonexistent/song.xm: No such file or directory\n");
  std::fclose(err);
}

}  // namespace
