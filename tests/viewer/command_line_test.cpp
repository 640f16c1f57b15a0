/*
 * Runs parse_viewer_options over tables of argument lists and compares the returned flag, the
 * reason and the options with the expected ones. Each row gets fresh ViewerOptions and an empty
 * reason, so nothing carries over from the row before. The reason is checked on refused rows too,
 * the options only on accepted ones.
 */
#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row: the arguments after the program name, then what the parser should return and store. A
// null nfo or music means that the option stays unset. When ok is false, nfo, music and help are
// not compared.
struct Line {
  std::vector<const char*> args;
  bool ok;
  const char* nfo;
  const char* music;
  bool help;
  const char* reason;
};

TEST(ViewerCommandLine, ParsesFileMusicAndHelp) {
  const Line lines[] = {
      {{}, true, nullptr, nullptr, false, ""},
      {{"a.nfo"}, true, "a.nfo", nullptr, false, ""},
      {{"--music", "m.xm"}, true, nullptr, "m.xm", false, ""},
      {{"--music", "m.xm", "a.nfo"}, true, "a.nfo", "m.xm", false, ""},
      {{"a.nfo", "--music", "m.xm"}, true, "a.nfo", "m.xm", false, ""},
      {{"--help"}, true, nullptr, nullptr, true, ""},
      {{"-h"}, true, nullptr, nullptr, true, ""},
      {{"--", "--odd.nfo"}, true, "--odd.nfo", nullptr, false, ""},
      {{"-"}, true, "-", nullptr, false, ""},
      {{"--loud"}, false, nullptr, nullptr, false, "unknown option --loud"},
      {{"--music"}, false, nullptr, nullptr, false, "--music needs a MODULE"},
      {{"a.nfo", "b.nfo"}, false, "a.nfo", nullptr, false, "more than one FILE: b.nfo"},
  };
  for (const Line& line : lines) {
    // The parser gets an array like that of main, with the program name first. The count alone
    // marks its end, as no null pointer follows the last argument.
    std::vector<char*> argv = {const_cast<char*>("vantorell")};
    for (const char* arg : line.args) argv.push_back(const_cast<char*>(arg));
    ViewerOptions options;
    std::string reason;
    const std::string what = line.args.empty() ? "(none)" : line.args[0];
    EXPECT_EQ(parse_viewer_options(static_cast<int>(argv.size()), argv.data(), options, reason),
              line.ok)
        << what;
    EXPECT_EQ(reason, line.reason) << what;
    if (!line.ok) continue;
    // Both sides turn null into "", so an unset file and an empty name count as the same here.
    EXPECT_STREQ(options.nfo_file ? options.nfo_file : "", line.nfo ? line.nfo : "") << what;
    EXPECT_STREQ(options.music_file ? options.music_file : "", line.music ? line.music : "")
        << what;
    EXPECT_EQ(options.help, line.help) << what;
  }
}

// Rows that name no encoding expect TextEncoding::AUTO, so that is the value the parser must leave
// by default. The Latin-1 row, beside the latin-1 of the messages, checks that a capital letter in
// the name is accepted.
TEST(ViewerCommandLine, ParsesTheEncodingTheExportsAndTheVersion) {
  const struct {
    std::vector<const char*> args;
    const char* reason;  // "" when the line is accepted
    TextEncoding encoding;
    const char* png;
    bool text;
    bool version;
  } lines[] = {
      {{"--encoding", "utf-16", "a.nfo"}, "", TextEncoding::UTF16, nullptr, false, false},
      {{"--encoding", "Latin-1"}, "", TextEncoding::LATIN1, nullptr, false, false},
      {{"--png", "o.png", "a.nfo"}, "", TextEncoding::AUTO, "o.png", false, false},
      {{"--text", "--encoding", "cp437"}, "", TextEncoding::CP437, nullptr, true, false},
      {{"--version"}, "", TextEncoding::AUTO, nullptr, false, true},
      {{"--encoding"},
       "--encoding needs a NAME (cp437, utf-8, utf-16, latin-1)",
       TextEncoding::AUTO,
       nullptr,
       false,
       false},
      {{"--encoding", "koi8-r"},
       "unknown encoding koi8-r (cp437, utf-8, utf-16, latin-1)",
       TextEncoding::AUTO,
       nullptr,
       false,
       false},
      {{"--png"}, "--png needs an OUT.png", TextEncoding::AUTO, nullptr, false, false},
      {{"--png", "o.png", "--text"},
       "give --png or --text, not both",
       TextEncoding::AUTO,
       nullptr,
       false,
       false},
      {{"--text", "--music", "m.xm"},
       "--music does not apply to --text",
       TextEncoding::AUTO,
       nullptr,
       false,
       false},
  };
  for (const auto& line : lines) {
    std::vector<char*> argv = {const_cast<char*>("vantorell")};
    for (const char* arg : line.args) argv.push_back(const_cast<char*>(arg));
    ViewerOptions options;
    std::string reason;
    const bool ok =
        parse_viewer_options(static_cast<int>(argv.size()), argv.data(), options, reason);
    // An empty expected reason stands for acceptance. For --png without a name the reason starts
    // with '-', not 0, so ok must be false.
    EXPECT_EQ(ok, line.reason[0] == 0) << line.args[0];
    EXPECT_EQ(reason, line.reason) << line.args[0];
    if (!ok) continue;
    EXPECT_EQ(options.encoding, line.encoding) << line.args[0];
    EXPECT_STREQ(options.png_file ? options.png_file : "", line.png ? line.png : "");
    EXPECT_EQ(options.text, line.text) << line.args[0];
    EXPECT_EQ(options.version, line.version) << line.args[0];
  }
}

}  // namespace
