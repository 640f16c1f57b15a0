#include "apps/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OptionsCase {
  std::vector<const char*> arguments;  // after the program name
  const char* reason;                  // "" when the line is accepted
  Mode mode;
  const char* file;
};

const OptionsCase CASES[] = {
    {{"--help"}, "", Mode::HELP, nullptr},
    {{"a.xm", "--bogus", "-h"}, "", Mode::HELP, nullptr},  // help wins over a bad line
    {{"--version"}, "", Mode::VERSION, nullptr},
    {{"--info", "--bogus", "--version"}, "", Mode::VERSION, nullptr},  // so does the version
    {{"--version", "--help"}, "", Mode::HELP, nullptr},
    {{"--info", "a.xm"}, "", Mode::INFO, "a.xm"},
    {{"a.xm", "--info"}, "", Mode::INFO, "a.xm"},
    {{"--info", "--", "-odd.xm"}, "", Mode::INFO, "-odd.xm"},
    {{"--info", "-"}, "", Mode::INFO, "-"},
    {{"--info"}, "missing FILE", Mode::INFO, nullptr},
    {{}, "missing FILE", Mode::PLAY, nullptr},
    {{"--info", "a.xm", "b.xm"}, "unexpected argument b.xm", Mode::INFO, "a.xm"},
    {{"--bogus", "a.xm"}, "unknown option --bogus", Mode::PLAY, nullptr},
    {{"--info", "-x", "a.xm"}, "unknown option -x", Mode::INFO, nullptr},
    {{"--info", "--builtin"}, "", Mode::INFO, nullptr},
    {{"--builtin", "--info", "a.xm"}, "give FILE or --builtin, not both", Mode::INFO, "a.xm"},
    {{"--wav", "o.wav", "--loop", "--seconds", "2", "a.xm"}, "", Mode::WAV, "a.xm"},
    {{"--loop", "--volume", "9", "--paused", "a.xm"}, "", Mode::PLAY, "a.xm"},
    {{"--wav", "a.wav", "--wav", "b.wav", "a.xm"}, "--wav given twice", Mode::WAV, nullptr},
    {{"--volume", "3", "--volume", "4", "a.xm"}, "--volume given twice", Mode::PLAY, nullptr},
    {{"--info", "--volume", "3", "a.xm"}, "--volume does not apply to --info", Mode::INFO, "a.xm"},
    {{"--info", "--loop", "a.xm"}, "--loop does not apply to --info", Mode::INFO, "a.xm"},
    {{"--seconds", "3", "a.xm"}, "--seconds does not apply to live play", Mode::PLAY, "a.xm"},
    {{"a.xm", "--paused", "--wav", "o.wav"}, "--paused does not apply to --wav", Mode::WAV, "a.xm"},
};

class ParseOptions : public testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptions, AcceptsOrExplains) {
  const OptionsCase& c = GetParam();
  std::vector<char*> argv = {const_cast<char*>("vantorell-play")};
  for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
  Options options;
  std::string reason;
  const bool accepted = parse_options(static_cast<int>(argv.size()), argv.data(), options, reason);
  EXPECT_EQ(accepted, std::string(c.reason).empty());
  EXPECT_EQ(reason, c.reason);
  EXPECT_EQ(options.mode, c.mode);
  if (c.file) {
    EXPECT_STREQ(options.file, c.file);
  } else if (accepted) {
    EXPECT_EQ(options.file, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseOptions, testing::ValuesIn(CASES));

struct SecondsCase {
  const char* text;
  double seconds;  // 0 when refused
};

// 1/48000 s is one frame.
const SecondsCase SECONDS_CASES[] = {
    {"1.5", 1.5},     {"2", 2},       {".5", 0.5},    {"3.", 3},  {"0.0000209", 0.0000209},
    {"86400", 86400}, {"0x10", 0},    {" 1", 0},      {"1 ", 0},  {"1e-9", 0},
    {"1e3", 0},       {"+1", 0},      {"-1", 0},      {"inf", 0}, {"nan", 0},
    {"0", 0},         {"0.00002", 0}, {"86400.5", 0}, {"", 0},    {"1.2.3", 0},
    {".", 0},
};

TEST(SecondsOption, PlainDecimalsFromOneFrameToADay) {
  for (const SecondsCase& c : SECONDS_CASES) {
    SCOPED_TRACE(std::string("--seconds \"") + c.text + "\"");
    std::vector<const char*> line = {"vantorell-play", "--wav", "o.wav",
                                     "--seconds",      c.text,  "a.xm"};
    Options options;
    std::string reason;
    const bool accepted = parse_options(static_cast<int>(line.size()),
                                        const_cast<char**>(line.data()), options, reason);
    EXPECT_EQ(accepted, c.seconds != 0) << reason;
    if (accepted) {
      EXPECT_DOUBLE_EQ(options.seconds, c.seconds);
    } else {
      EXPECT_EQ(reason, std::string("--seconds needs a decimal number of seconds from 1/48000 (one "
                                    "frame) to 86400, not ") +
                            c.text);
    }
  }
}

}  // namespace
