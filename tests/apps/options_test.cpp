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

}  // namespace
