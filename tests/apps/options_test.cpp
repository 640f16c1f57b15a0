/*
 * Feeds command lines to parse_options and the separate value parsers, and checks what is
 * accepted, what is stored and the exact reason given for a refusal. Most of the work lies in
 * tables: each row holds the input and the expected result, and one short test body walks through
 * it. Where a row has no field for "refused", a value that no accepted input can give stands for
 * it. Results other than the reason are compared on refused lines only where the table says so.
 */
#include "apps/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OptionsCase {
  std::vector<const char*> arguments;  // after the program name
  const char* reason;                  // "" when the line is accepted
  // Compared on refused lines too, so it also pins which mode was in force when the line was
  // turned down.
  Mode mode;
  // Null on an accepted line demands that no file was stored; on a refused line it leaves the
  // files unchecked.
  const char* file;
};

// Refused rows that name a file expect it to be stored already, as conflicts between options
// depend on the whole line: "a.xm --paused --wav o.wav" is refused although --wav comes last. A
// bad value, a repeated option or an unknown one carries null instead. With two modes on a line
// the first one stays, as in "--wav - --raw -", which ends as WAV.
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
    {{"--info", "a.xm", "b.xm"}, "", Mode::INFO, "a.xm"},
    {{"--wav", "o.wav", "a.xm", "b.xm"}, "--wav renders one FILE", Mode::WAV, "a.xm"},
    {{"--raw", "-", "--rate", "8000", "a.xm"}, "", Mode::RAW, "a.xm"},
    {{"--rate", "44100", "a.xm"}, "--rate does not apply to live play", Mode::PLAY, "a.xm"},
    {{"--raw", "-", "--rate", "7999", "a.xm"},
     "--rate needs a rate in Hz from 8000 to 192000, not 7999",
     Mode::RAW,
     nullptr},
    {{"--raw", "-", "--rate", "192001", "a.xm"},
     "--rate needs a rate in Hz from 8000 to 192000, not 192001",
     Mode::RAW,
     nullptr},
    {{"--raw", "-", "--loop", "a.xm"}, "--raw with --loop needs --seconds", Mode::RAW, "a.xm"},
    {{"--wav", "-", "--raw", "-", "a.xm"},
     "--raw cannot be combined with another mode",
     Mode::WAV,
     nullptr},
    {{"--loop", "--repeat", "2", "a.xm"}, "give --loop or --repeat, not both", Mode::PLAY, "a.xm"},
    {{"--start", "1", "--order", "2", "a.xm"},
     "give --start or --order, not both",
     Mode::PLAY,
     "a.xm"},
    {{"--info", "--start", "1", "a.xm"}, "--start does not apply to --info", Mode::INFO, "a.xm"},
    {{"--shuffle", "--mute", "1", "--solo", "2-3", "a.xm", "b.xm"}, "", Mode::PLAY, "a.xm"},
    {{"--wav", "o.wav", "--shuffle", "a.xm"},
     "--shuffle does not apply to --wav",
     Mode::WAV,
     "a.xm"},
    {{"--repeat", "-1", "a.xm"}, "--repeat needs a count from 0 up, not -1", Mode::PLAY, nullptr},
    {{"--order", "3:", "a.xm"},
     "--order needs an order position 0..255, optionally :ROW, not 3:",
     Mode::PLAY,
     nullptr},
    {{"--order", "256", "a.xm"},
     "--order needs an order position 0..255, optionally :ROW, not 256",
     Mode::PLAY,
     nullptr},
    {{"--start", "1:60", "a.xm"},
     "--start needs a song time (90, 1:30 or 1:30.5), not 1:60",
     Mode::PLAY,
     nullptr},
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

// The fixture has no state of its own; it only makes each row of CASES a test with its own result.
class ParseOptions : public testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptions, AcceptsOrExplains) {
  const OptionsCase& c = GetParam();
  std::vector<char*> argv = {const_cast<char*>("vantorell-play")};
  for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
  Options options;
  std::string reason;
  // Unlike main's argv, this array has no null pointer after the last argument, so the count is
  // the only bound the parser may rely on.
  const bool accepted = parse_options(static_cast<int>(argv.size()), argv.data(), options, reason);
  EXPECT_EQ(accepted, std::string(c.reason).empty());
  // An accepted line must leave the reason empty, since its row holds "".
  EXPECT_EQ(reason, c.reason);
  EXPECT_EQ(options.mode, c.mode);
  if (c.file) {
    // Stops the test here if the list is empty, because front() on an empty vector is undefined.
    ASSERT_FALSE(options.files.empty());
    EXPECT_STREQ(options.files.front(), c.file);
  } else if (accepted) {
    EXPECT_TRUE(options.files.empty());
  }
}

// The tests are numbered by their row in CASES, so a row put in the middle shifts the numbers of
// those after it.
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

// One frame is about 0.00002083 s, so 0.0000209 passes and 0.00002 does not; at the top 86400
// passes and 86400.5 does not. Hexadecimal, exponents, signs, spaces, "inf" and "nan" are forms
// that strtod would take, yet they must be refused.
TEST(SecondsOption, PlainDecimalsFromOneFrameToADay) {
  for (const SecondsCase& c : SECONDS_CASES) {
    SCOPED_TRACE(std::string("--seconds \"") + c.text + "\"");
    // Needs --wav, because live play refuses --seconds whatever its value.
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
      // The reason ends with the text exactly as typed; for the empty text it ends right after
      // "not ".
      EXPECT_EQ(reason, std::string("--seconds needs a decimal number of seconds from 1/48000 (one "
                                    "frame) to 86400, not ") +
                            c.text);
    }
  }
}

struct StartCase {
  const char* text;
  // Not 0 as for --seconds, since 0 is a valid start.
  double seconds;  // -1 when refused
};

// A part after a colon must stay below 60, so "1:60" is refused, while a lone number such as 90
// may exceed it. "1:02:03" is 3600 + 120 + 3 = 3723. Empty parts and a fourth part are refused.
const StartCase START_CASES[] = {
    {"90", 90},       {"1:30", 90},  {"1:30.5", 90.5}, {"0", 0},    {"1:02:03", 3723},
    {"0:59.9", 59.9}, {"1:60", -1},  {"1::3", -1},     {":30", -1}, {"1:2:3:4", -1},
    {"-5", -1},       {"1:30x", -1}, {"", -1},
};

TEST(StartOption, SecondsAfterOptionalMinutesAndHours) {
  for (const StartCase& c : START_CASES) {
    SCOPED_TRACE(c.text);
    double seconds = -1;
    EXPECT_EQ(parse_song_time(c.text, seconds), c.seconds >= 0);
    // After a refusal only the return value is checked, not what was left in seconds.
    if (c.seconds >= 0) {
      EXPECT_DOUBLE_EQ(seconds, c.seconds);
    }
  }
}

struct ChannelListCase {
  const char* text;
  uint32_t channels;  // 0 when refused
};

// Channel n is bit n - 1: "1,3-5" gives 0x1 + 0x4 + 0x8 + 0x10 = 0x1D, and channel 32 is the top
// bit. Naming a channel twice changes nothing, as "5-5,5" shows. A backward range or a missing
// number refuses the whole list. An accepted list names at least one channel, which leaves 0 free
// to mean refused.
const ChannelListCase CHANNEL_LIST_CASES[] = {
    {"1", 0x1},      {"1,3-5", 0x1D}, {"32", 0x80000000u}, {"1-32", 0xFFFFFFFFu},
    {"5-5,5", 0x10}, {"0", 0},        {"33", 0},           {"3-1", 0},
    {"1,", 0},       {",1", 0},       {"1-", 0},           {"a", 0},
    {"", 0},
};

TEST(ChannelListOption, NumbersAndRangesFromOne) {
  for (const ChannelListCase& c : CHANNEL_LIST_CASES) {
    SCOPED_TRACE(c.text);
    uint32_t channels = 0;
    EXPECT_EQ(parse_channel_list(c.text, channels), c.channels != 0);
    if (c.channels != 0) {
      EXPECT_EQ(channels, c.channels);
    }
  }
}

TEST(ChannelListOption, SoloMutesEveryOtherChannelAndMuteAddsToIt) {
  std::vector<const char*> line = {"vantorell-play", "--solo", "2-3", "--mute", "3", "a.xm"};
  Options options;
  std::string reason;
  ASSERT_TRUE(parse_options(static_cast<int>(line.size()), const_cast<char**>(line.data()), options,
                            reason))
      << reason;
  // Solo 2-3 mutes all bits but 0x6, and --mute 3 then adds 0x4, which leaves only channel 2, bit
  // 0x2, to be heard. The mask covers all 32 bits, whatever number of channels the module has.
  EXPECT_EQ(options.muted, ~uint32_t{0x2});
}

}  // namespace
