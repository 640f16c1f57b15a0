// vantorell-play --wav: the file's format and length, the lengths --seconds and --loop ask
// for, the failures, and every corpus module rendered to its duration and audible.
#include "apps/render_command.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/little_endian.h"
#include "tests/apps/pipe_feed.h"
#include "tests/support/module_builders.h"
#include "tests/support/temp_file.h"
#include "vantorell/vantorell.hpp"

namespace {

// Runs render_command inside the test process and judges the WAV it leaves by header, length and
// loudness. The fixture keeps module and output in a temporary folder: a test writes a module, or
// chooses another input, calls run(), then looks at the status, the messages caught in err_ and
// the file as parse_wav reads it. Frames are counted twice, from the header and from the bytes
// present, so a header that disagrees with its file shows up. Standard input and the file size
// limit belong to the whole process, so tests change them through objects that restore them at the
// end of a scope.
struct Wav {
  bool valid = false;
  uint32_t rate = 0, channels = 0, bits = 0;
  uint64_t frames = 0;       // from the data size
  uint64_t file_frames = 0;  // as many as the file really holds
  double mean_abs = 0;
  int32_t peak = 0;
};

// Accepts just the plain layout of a 44-byte header followed by samples, with PCM format 1 and a
// RIFF size equal to the file size less 8. Anything else comes back with valid false and zero
// counts, so callers assert valid before they trust the rest.
Wav parse_wav(const std::vector<uint8_t>& b) {
  Wav wav;
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " ||
      std::string(b.begin() + 36, b.begin() + 40) != "data" || le32(b.data() + 4) != b.size() - 8 ||
      le16(b.data() + 20) != 1)
    return wav;
  wav.valid = true;
  wav.channels = le16(b.data() + 22);
  wav.rate = le32(b.data() + 24);
  wav.bits = le16(b.data() + 34);
  // A frame is taken as 4 bytes, two channels of 16 bits, whatever the header says; the first test
  // checks those two fields separately.
  wav.frames = le32(b.data() + 40) / 4;
  wav.file_frames = (b.size() - 44) / 4;
  double sum = 0;
  for (size_t at = 44; at + 1 < b.size(); at += 2) {
    // The cast to 16 bits restores the sign, so 0xFFFF counts as -1, and the wider variable lets
    // the absolute value of -32768 fit.
    const int32_t v = static_cast<int16_t>(le16(b.data() + at));
    sum += std::abs(v);
    wav.peak = std::max(wav.peak, std::abs(v));
  }
  // The sum runs over both channels, hence two samples per frame; a file without frames keeps a
  // mean of 0 instead of dividing by zero.
  if (wav.file_frames) wav.mean_abs = sum / (2.0 * wav.file_frames);
  return wav;
}

class WavCommand : public testing::Test {
 protected:
  void TearDown() override {
    if (err_) std::fclose(err_);
  }
  void write_module(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(write_file(module_path_, bytes));
  }
  // Falls back to the module in the folder when the options name no input. Each call puts a new
  // temporary file in err_ without closing the one before, so a test that runs twice closes err_
  // and sets it to null in between; TearDown closes the last one.
  int run(Options options) {
    options.mode = Mode::WAV;
    if (options.files.empty() && !options.builtin) options.files = {module_path_.c_str()};
    options.out_file = wav_path_.c_str();
    err_ = std::tmpfile();
    return render_command(options, err_);
  }
  std::string err_text() { return read_back(err_); }
  Wav written() { return parse_wav(read_file(wav_path_)); }

  TempDir folder_;
  std::string module_path_ = folder_.file("song.xm");
  std::string wav_path_ = folder_.file("out.wav");
  std::FILE* err_ = nullptr;
};

// 8 rows at speed 3 and 125 BPM with a note sounding throughout: 23040 frames.
XmModule short_song() {
  return sounding_song(8, 3);
}
// A tick lasts 2.5 / BPM seconds, so at 125 BPM it is 20 ms, or 960 frames at 48000 Hz; 8 rows of
// 3 ticks make 24 ticks.
constexpr uint64_t SHORT_SONG_FRAMES = 8 * 3 * 960;

TEST_F(WavCommand, WritesTheSongOnceAs48kHz16BitStereo) {
  write_module(write_xm(short_song()));
  ASSERT_EQ(run({}), 0) << err_text();
  const Wav wav = written();
  ASSERT_TRUE(wav.valid);
  EXPECT_EQ(wav.rate, 48000u);
  EXPECT_EQ(wav.channels, 2u);
  EXPECT_EQ(wav.bits, 16u);
  EXPECT_EQ(wav.frames, SHORT_SONG_FRAMES);
  EXPECT_EQ(wav.file_frames, SHORT_SONG_FRAMES);
  EXPECT_GT(wav.mean_abs, 1000);
  EXPECT_EQ(err_text(), "");  // no progress line when stderr is not a terminal
}

struct LengthCase {
  const char* what;
  double seconds;
  bool loop;
  uint64_t frames;
};

TEST_F(WavCommand, APipeOrStandardInputRendersWhatTheFileRenders) {
  const std::vector<uint8_t> bytes = write_xm(short_song());
  write_module(bytes);
  ASSERT_EQ(run({}), 0) << err_text();
  const std::vector<uint8_t> from_file = read_file(wav_path_);
  std::fclose(err_);
  err_ = nullptr;
  {
    // The feed must outlive the run, since its destructor puts the real standard input back and
    // joins the writing thread. That also happens when an assertion leaves the test early.
    StandardInputFeed feed(bytes);
    ASSERT_TRUE(feed.made());
    Options options;
    options.files = {"-"};
    ASSERT_EQ(run(options), 0) << err_text();
  }
  EXPECT_EQ(read_file(wav_path_), from_file);
  std::fclose(err_);
  err_ = nullptr;
  const std::string fifo = module_path_ + ".fifo";
  {
    FifoFeed feed(fifo, bytes);
    ASSERT_TRUE(feed.made());
    Options options;
    options.files = {fifo.c_str()};
    ASSERT_EQ(run(options), 0) << err_text();
  }
  EXPECT_EQ(read_file(wav_path_), from_file);
}

TEST_F(WavCommand, SecondsCutTheSongShortOrWithLoopSetTheLength) {
  // Expected frames are seconds times 48000, capped at the song's 23040 unless looping: 0.25 s
  // gives 12000, 0.00001 s gives 0.48 and so none, 2 s would be 96000 but stops with the song, and
  // 1.5 s looped reaches 72000.
  const LengthCase cases[] = {
      {"shorter than the song", 0.25, false, 12000},
      {"ending on half a frame, rounded to even", 3.0 / 256, false, 562},  // 562.5 frames
      {"shorter than one frame", 0.00001, false, 0},
      {"longer than the song", 2, false, SHORT_SONG_FRAMES},
      {"looped past the song's end", 1.5, true, 72000},
  };
  write_module(write_xm(short_song()));
  for (const LengthCase& c : cases) {
    Options options;
    options.seconds = c.seconds;
    options.loop = c.loop;
    ASSERT_EQ(run(options), 0) << c.what << ": " << err_text();
    const Wav wav = written();
    ASSERT_TRUE(wav.valid) << c.what;
    EXPECT_EQ(wav.frames, c.frames) << c.what;
    EXPECT_EQ(wav.file_frames, c.frames) << c.what;
    // A looped song keeps sounding after its first pass.
    if (c.loop) {
      EXPECT_GT(wav.mean_abs, 1000) << c.what;
    }
    std::fclose(err_);
    err_ = nullptr;
  }
}

TEST_F(WavCommand, ModuleThatDoesNotLoadFailsWithOneLine) {
  write_module({'n', 'o', 't', ' ', 'x', 'm'});
  EXPECT_EQ(run({}), 1);
  const std::string text = err_text();
  EXPECT_EQ(text.rfind("vantorell-play: " + module_path_ + ": ", 0), 0u) << text;
  // The first newline is also the last character, which proves the message is a single line.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
  EXPECT_FALSE(std::filesystem::exists(wav_path_));
}

TEST_F(WavCommand, UnwritableOutputFailsWithOneLine) {
  write_module(write_xm(short_song()));
  // The parent folder does not exist, so the output cannot be created even though the module
  // itself loads.
  wav_path_ = folder_.file("no_such_folder/out.wav");
  Options options;
  options.mode = Mode::WAV;
  options.files = {module_path_.c_str()};
  options.out_file = wav_path_.c_str();
  err_ = std::tmpfile();
  EXPECT_EQ(render_command(options, err_), 1);
  const std::string text = err_text();
  EXPECT_EQ(text.rfind("vantorell-play: " + wav_path_ + ": ", 0), 0u) << text;
}

// What the folder holds beside the module: the output and anything named after it.
std::vector<std::string> files_named_after(const std::string& path) {
  // Matches names that begin with the output's file name, so a leftover such as out.wav followed
  // by a suffix is found as well, while song.xm is not.
  const std::filesystem::path output(path);
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(output.parent_path()))
    if (entry.path().filename().string().rfind(output.filename().string(), 0) == 0)
      found.push_back(entry.path().string());
  return found;
}

void write_text(const std::string& path, const std::string& text) {
  ASSERT_TRUE(write_file(path, text.data(), text.size()));
}

// The file size limit stands in for a full disk: writes past it fail with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    // Lowering the soft limit alone leaves the hard limit where it was, which is what allows the
    // destructor to raise the soft one again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST_F(WavCommand, AFailedWriteLeavesTheEarlierFileAsItWasAndNothingElse) {
  // 65536 bytes less the 44 of the header hold 16373 frames, about a third of a second at 48000
  // Hz.
  constexpr rlim_t LIMIT_BYTES = 64 * 1024;  // far less than the built-in tune needs
  write_text(wav_path_, "an earlier render");
  Options options;
  options.builtin = true;
  int status = 0;
  {
    // The limit covers every file the process writes, so it ends with this scope, before the
    // checks report anything.
    const FileSizeLimit limit(LIMIT_BYTES);
    status = run(options);
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err_text(), "vantorell-play: " + wav_path_ + ": could not write: File too large\n");
  EXPECT_EQ(read_text(wav_path_), "an earlier render");
  EXPECT_EQ(files_named_after(wav_path_), std::vector<std::string>{wav_path_});
}

TEST_F(WavCommand, ARenderReplacesTheEarlierFileOnlyWhenComplete) {
  write_text(wav_path_, "an earlier render");
  write_module(write_xm(short_song()));
  ASSERT_EQ(run({}), 0) << err_text();
  EXPECT_EQ(written().file_frames, SHORT_SONG_FRAMES);
  EXPECT_EQ(written().frames, SHORT_SONG_FRAMES);
  EXPECT_EQ(files_named_after(wav_path_), std::vector<std::string>{wav_path_});
}

TEST_F(WavCommand, AnOutputThatIsNotAFileIsWrittenInPlace) {
  write_module(write_xm(short_song()));
  const std::string fifo = wav_path_;
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<uint8_t> received;
  // Opening a FIFO for writing waits until someone opens it for reading, so the reader needs its
  // own thread while run() writes. The join must come before received is looked at.
  std::thread reader([&] { received = read_file(fifo); });
  const int status = run({});
  reader.join();
  EXPECT_EQ(status, 0) << err_text();
  const Wav wav = parse_wav(received);
  ASSERT_TRUE(wav.valid);
  EXPECT_EQ(wav.frames, SHORT_SONG_FRAMES);
  EXPECT_EQ(wav.file_frames, SHORT_SONG_FRAMES);
  EXPECT_EQ(files_named_after(fifo), std::vector<std::string>{fifo});  // nothing renamed over it
}

TEST_F(WavCommand, ALengthPastTheWavLimitIsRefusedWithTheLimit) {
  write_text(wav_path_, "an earlier render");
  Options options;
  options.builtin = true;
  options.loop = true;
  // Ten hours are 1728000000 frames, beyond what 32-bit sizes can describe. The RIFF size is 36
  // plus 4 bytes a frame: 1073741814 frames give 4294967292, which still fits, and one more would
  // give 4294967296, which does not.
  options.seconds = 36000;
  EXPECT_EQ(run(options), 1);
  EXPECT_EQ(err_text(), "vantorell-play: " + wav_path_ +
                            ": too long for a WAV file, which holds at most 6:12:49.621 "
                            "(1073741814 frames)\n");
  EXPECT_EQ(read_text(wav_path_), "an earlier render");
}

TEST_F(WavCommand, BuiltInModuleRendersAudibly) {
  Options options;
  options.builtin = true;
  ASSERT_EQ(run(options), 0) << err_text();
  const Wav wav = written();
  ASSERT_TRUE(wav.valid);
  EXPECT_GT(wav.frames, 48000u);
  EXPECT_EQ(wav.file_frames, wav.frames);
  EXPECT_GT(wav.mean_abs, 100);
}

TEST_F(WavCommand, EveryCorpusModuleRendersToItsDurationAudibly) {
  const char* corpus = std::getenv("VANTORELL_CORPUS");
  if (!corpus || !std::filesystem::is_directory(corpus))
    GTEST_SKIP() << "no corpus folder (VANTORELL_CORPUS)";
  size_t modules = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    // The comparison is case-sensitive, so a file ending in .XM is passed over and not counted.
    if (entry.path().extension() != ".xm") continue;
    ++modules;
    const std::string path = entry.path().string();
    SCOPED_TRACE(path);
    // The duration, as the library measures it (the song clock's own no-loop end is held to
    // it by the song duration tests).
    const vantorell::Module module = vantorell::Module::from_file(path.c_str());
    ASSERT_TRUE(module) << vantorell::last_load_error();
    const vantorell_length duration = module.length();
    // The frame counts below can be compared only if the measured length is the song's real end
    // and not a cap.
    EXPECT_FALSE(duration.capped);

    Options options;
    options.files = {path.c_str()};
    ASSERT_EQ(run(options), 0) << err_text();
    std::fclose(err_);
    // Cleared because the next module's run opens a new file, and so that TearDown does not close
    // this one a second time if the loop ends here.
    err_ = nullptr;
    const Wav wav = written();
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.frames, duration.frames);
    EXPECT_EQ(wav.file_frames, duration.frames);
    EXPECT_GT(wav.peak, 2000);
    EXPECT_GT(wav.mean_abs, 100);
  }
  // A corpus folder without a single module fails here, where the loop alone would have passed
  // without testing anything.
  EXPECT_GT(modules, 0u);
}

}  // namespace
