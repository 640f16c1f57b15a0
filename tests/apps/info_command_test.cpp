/*
 * Runs info_command inside the test process and compares its exit status, its listing and its
 * error text with what is expected. The fixture's run() puts bytes into a file in a temporary
 * folder, or takes a given path, catches both output streams in temporary files and leaves their
 * text in out_ and err_. The next run overwrites those two strings, so a test that compares two
 * runs copies them first. The same bytes also arrive through a named pipe and standard input,
 * where the listing or the reason for refusal must match the file's.
 */
#include "apps/info_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "module/xm_writer.h"
#include "tests/apps/pipe_feed.h"
#include "tests/support/short_modules.h"
#include "tests/support/temp_file.h"

namespace {

// Runs --info on a file holding `bytes` (or on `path` itself when bytes is null).
class InfoCommand : public testing::Test {
 protected:
  int run(const std::vector<uint8_t>* bytes, const char* path = nullptr) {
    if (bytes) {
      EXPECT_TRUE(write_file(path_, *bytes));
    }
    Options options;
    options.mode = Mode::INFO;
    // The list holds bare character pointers, so the text must outlive the call; path_ does, being
    // a member of the fixture.
    options.files = {path ? path : path_.c_str()};
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = info_command(options, out, err);
    out_ = read_back(out);
    err_ = read_back(err);
    std::fclose(out);
    std::fclose(err);
    return status;
  }

  // Must stay declared before path_: members are initialised in declaration order, and path_'s
  // initialiser calls folder_.
  TempDir folder_;
  std::string path_ = folder_.file("song.xm");
  std::string out_;
  std::string err_;
};

TEST_F(InfoCommand, PrintsTheModule) {
  XmModule module;
  module.name = "demo tune   ";  // padded, as trackers store names
  module.channels = 6;
  module.orders = {1, 0, 1};
  module.patterns.resize(2);
  module.patterns[1].rows.resize(32);
  // One note is enough to make pattern 1 list as plain "32 rows", while the untouched pattern 0
  // lists as "64 rows, empty".
  module.patterns[1].at(0, 0) = {49, 1, 0, 0, 0};
  module.flags = 0;
  module.speed = 3;
  module.bpm = 150;
  XmInstrument lead;
  lead.name = "lead";
  lead.volume_envelope = {{{0, 64}, {8, 40}, {16, 0}}, {}, 1, 0, 2, ENVELOPE_ON | ENVELOPE_SUSTAIN};
  // The listing shows twice this number: 300 here, "fadeout 600" below.
  lead.fadeout = 300;
  XmSample sample;
  sample.name = "saw";
  sample.is_16bit = true;
  sample.frames = {0, 1000, 2000, 3000};
  sample.loop_type = LOOP_PINGPONG;
  sample.loop_start = 1;
  // The listing prints the loop as start..end with the end exclusive: start 1 plus length 3 gives
  // "1..4", which is also the sample's 4 frames.
  sample.loop_length = 3;
  sample.finetune = -8;
  sample.relative_note = 12;
  sample.panning = 96;
  lead.samples = {sample};
  module.instruments = {lead, XmInstrument{}};
  const std::vector<uint8_t> bytes = write_xm(module);

  ASSERT_EQ(run(&bytes), 0) << err_;
  EXPECT_EQ(err_, "");
  // Each entry is searched for on its own, so the order of the lines is not checked. The closing
  // newline in each entry pins the end of its line: "4 frames" with anything extra after the last
  // field would not match.
  for (const char* line : {
           "name: \"demo tune\"\n",
           "channels: 6\n",
           "song length: 3\n",
           "restart position: 0\n",
           "frequencies: Amiga\n",
           "default speed: 3\n",
           "default BPM: 150\n",
           "orders: 1 0 1\n",
           "patterns: 2\n",
           "  pattern 0: 64 rows, empty\n",
           "  pattern 1: 32 rows\n",
           "instruments: 2\n",
           "  instrument 1 \"lead\": 1 sample, volume envelope on (3 points, sustain), panning "
           "envelope off, fadeout 600\n",
           "    sample 0 \"saw\": 4 frames, 16-bit, ping-pong loop 1..4, volume 64, panning 96, "
           "finetune -8, relative note 12\n",
           "  instrument 2 \"\": 0 samples, volume envelope off, panning envelope off, fadeout 0\n",
       })
    EXPECT_NE(out_.find(line), std::string::npos) << line << "--- in ---\n" << out_;
}

TEST_F(InfoCommand, ABadFileGetsOneLineWithItsNameAndWhy) {
  XmModule wide;
  wide.channels = 33;
  const std::vector<uint8_t> too_wide = write_xm(wide);
  // An empty vector is not the same as a null pointer to run(): it still writes the file, with no
  // bytes in it, which gives the "empty" refusal.
  const std::vector<uint8_t> nothing;

  ASSERT_EQ(run(&too_wide), 1);
  EXPECT_EQ(err_, "vantorell-play: " + path_ + ": 33 channels\n");
  EXPECT_EQ(out_, "");

  ASSERT_EQ(run(&nothing), 1);
  EXPECT_EQ(err_, "vantorell-play: " + path_ + ": empty\n");

  // With null bytes nothing is written and the path goes to the command as it is. The reason here
  // and for the folder below is the system's own error text.
  ASSERT_EQ(run(nullptr, "/nonexistent/song.xm"), 1);
  EXPECT_EQ(err_, "vantorell-play: /nonexistent/song.xm: No such file or directory\n");

  const std::string& folder = folder_.path();
  ASSERT_EQ(run(nullptr, folder.c_str()), 1);
  EXPECT_EQ(err_, "vantorell-play: " + folder + ": Is a directory\n");
}

TEST_F(InfoCommand, OutputThatCannotBeWrittenIsOneLineAndExit1) {
  Options options;
  options.mode = Mode::INFO;
  options.builtin = true;
  // On Linux each write to /dev/full fails with "no space left". Stdio may hold a short listing in
  // its buffer, so the command can only notice the failure if it flushes the stream before it
  // returns.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(info_command(options, full, err), 1);
  EXPECT_EQ(read_back(err), "vantorell-play: write error: No space left on device\n");
  std::fclose(full);
  std::fclose(err);
}

TEST_F(InfoCommand, APipeOrStandardInputTellsWhatTheFileTells) {
  XmModule module = XmModule{};
  module.orders = {0, 1};
  module.patterns.resize(2);
  module.patterns[1].at(3, 2) = {49, 1, 0, 0x0F, 0x03};
  XmInstrument instrument;
  instrument.samples.resize(2);
  instrument.samples[0].frames = {1, 2, 3};
  instrument.samples[1].frames = {4, 5};
  module.instruments = {instrument, XmInstrument{}};
  const std::vector<uint8_t> bytes = write_xm(module);
  ASSERT_EQ(run(&bytes), 0) << err_;
  const std::string from_file = out_;

  const std::string fifo = path_ + ".fifo";
  {
    // Each feed has a block of its own, so it is destroyed before the next one starts and before
    // the outputs are compared.
    FifoFeed feed(fifo, bytes);
    ASSERT_TRUE(feed.made());
    ASSERT_EQ(run(nullptr, fifo.c_str()), 0) << err_;
  }
  EXPECT_EQ(out_, from_file);
  {
    StandardInputFeed feed(bytes);
    ASSERT_TRUE(feed.made());
    ASSERT_EQ(run(nullptr, "-"), 0) << err_;
  }
  EXPECT_EQ(out_, from_file);
  {
    // The input ends without a single byte. The message must name it "standard input", not the "-"
    // given on the command line.
    StandardInputFeed feed({});
    ASSERT_EQ(run(nullptr, "-"), 1);
  }
  EXPECT_EQ(err_, "vantorell-play: standard input: empty\n");
}

// The refusal's own words, without the "vantorell-play: NAME: " that names the input.
std::string reason_of(const std::string& err, const std::string& label) {
  // The prefix is cut only when it stands at the very start. Text without it comes back whole, so
  // an error with the wrong name fails the comparison and shows itself in full, and the empty text
  // of a successful run stays empty.
  const std::string prefix = "vantorell-play: " + label + ": ";
  return err.rfind(prefix, 0) == 0 ? err.substr(prefix.size()) : err;
}

// Named, a file used to follow the file source's rules at its end and piped the memory
// source's: the same bytes loaded one way and were refused the other, or listed differently.
TEST_F(InfoCommand, AFileNamedAndPipedInActsAlikeWhereItEndsShort) {
  for (const ShortModule& module : short_modules()) {
    SCOPED_TRACE(module.what);
    const int named = run(&module.bytes);
    // Copied now because the piped run below replaces out_ and err_.
    const std::string named_out = out_;
    const std::string named_reason = reason_of(err_, path_);
    {
      StandardInputFeed feed(module.bytes);
      ASSERT_TRUE(feed.made());
      EXPECT_EQ(run(nullptr, "-"), named);
    }
    EXPECT_EQ(out_, named_out);
    EXPECT_EQ(reason_of(err_, "standard input"), named_reason);
    // For the other modules the two ways only have to agree, be it on loading or on refusing;
    // these must also load.
    if (module.must_load) {
      EXPECT_EQ(named, 0) << err_;
    }
  }
}

}  // namespace
