// The vantorell-play program itself, run as a shell runs it: what it does when its output
// cannot be written and when a signal stops it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/little_endian.h"
#include "tests/support/temp_file.h"
#include "tests/support/wait_for.h"

namespace {

namespace fs = std::filesystem;

// SIZE_LIMITED: a file, under a file size limit (ulimit -f) of FILE_SIZE_LIMIT bytes.
enum class Output { DEV_NULL, DEV_FULL, CLOSED, SIZE_LIMITED };
constexpr rlim_t FILE_SIZE_LIMIT = 256;

struct Child {
  pid_t pid = -1;
  std::string err_path;  // what it writes to standard error
};

// Starts vantorell-play with `arguments`, standard output as `output`, standard input from
// `input` (or /dev/null) and the dummy audio driver.
Child start(const std::vector<std::string>& arguments, Output output, int input = -1) {
  Child child;
  std::string err_template = testing::TempDir() + "vantorell_program_err_XXXXXX";
  const int err = mkstemp(err_template.data());
  EXPECT_GE(err, 0);
  child.err_path = err_template;
  std::vector<char*> argv = {const_cast<char*>(VANTORELL_PLAY)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = {"SDL_AUDIODRIVER=dummy"};
  for (char** at = environ; *at; ++at)
    if (std::string(*at).rfind("SDL_AUDIODRIVER=", 0) != 0) environment.push_back(*at);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string out_template = testing::TempDir() + "vantorell_program_out_XXXXXX";
  const int limited = output == Output::SIZE_LIMITED ? mkstemp(out_template.data()) : -1;
  child.pid = fork();
  if (child.pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(input >= 0 ? input : null, STDIN_FILENO);
    if (output == Output::CLOSED) {
      close(STDOUT_FILENO);
    } else if (output == Output::SIZE_LIMITED) {
      const rlimit limit = {FILE_SIZE_LIMIT, FILE_SIZE_LIMIT};
      setrlimit(RLIMIT_FSIZE, &limit);
      dup2(limited, STDOUT_FILENO);
    } else {
      const int out = open(output == Output::DEV_FULL ? "/dev/full" : "/dev/null", O_WRONLY);
      dup2(out, STDOUT_FILENO);
    }
    dup2(err, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(err);
  if (limited >= 0) {
    close(limited);
    std::remove(out_template.c_str());
  }
  return child;
}

struct Ended {
  bool exited = false;  // by exit(), not by a signal
  int status = -1;
  std::string err;
};

// How the child ended, from its wait status; its standard error is read and removed.
Ended ended_with(const Child& child, int status) {
  Ended ended;
  ended.exited = WIFEXITED(status);
  ended.status = ended.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  ended.err = read_text(child.err_path);
  std::remove(child.err_path.c_str());
  return ended;
}

Ended finish(const Child& child) {
  int status = 0;
  if (waitpid(child.pid, &status, 0) != child.pid) return Ended{};
  return ended_with(child, status);
}

// Sends `signal` until the child ends, then finishes it. Under ThreadSanitizer a signal that
// reaches the program outside a blocking call waits in the runtime for the thread's next
// intercepted call, and now and then is never handed on (seen about once in twenty runs, never
// without the sanitizer); the program keeps only the first signal, so sending it again changes
// nothing else.
Ended finish_after_signal(const Child& child, int signal) {
  constexpr int ATTEMPTS = 10;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    kill(child.pid, signal);
    int status = 0;
    const auto ended = [&] { return waitpid(child.pid, &status, WNOHANG) == child.pid; };
    if (wait_for(ended, std::chrono::seconds(1))) return ended_with(child, status);
  }
  return finish(child);
}

struct OutputCase {
  std::vector<std::string> arguments;
  Output output;
  const char* err_start;  // the one line on standard error begins so
};

TEST(Program, OutputThatCannotBeWrittenIsOneLineAndExit1) {
  const OutputCase cases[] = {
      {{"--info", "--builtin"}, Output::DEV_FULL, "vantorell-play: write error: No space left"},
      {{"--help"}, Output::DEV_FULL, "vantorell-play: write error: No space left"},
      {{"--version"}, Output::DEV_FULL, "vantorell-play: write error: No space left"},
      {{"--info", "--builtin"}, Output::CLOSED, "vantorell-play: write error: Bad file descriptor"},
      {{"--help"}, Output::CLOSED, "vantorell-play: write error: Bad file descriptor"},
      // The closed output is not the /dev/null put in its place.
      {{"--wav", "/dev/stdout", "--seconds", "1", "--builtin"},
       Output::CLOSED,
       "vantorell-play: /dev/stdout: Bad file descriptor"},
      {{"--info", "--builtin"},
       Output::SIZE_LIMITED,
       "vantorell-play: write error: File too large"},
      {{"--help"}, Output::SIZE_LIMITED, "vantorell-play: write error: File too large"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.arguments[0] + (c.output == Output::CLOSED         ? " >&-"
                                   : c.output == Output::SIZE_LIMITED ? " under ulimit -f"
                                                                      : " > /dev/full"));
    const Ended ended = finish(start(c.arguments, c.output));
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err.rfind(c.err_start, 0), 0u) << ended.err;
    EXPECT_EQ(ended.err.find('\n'), ended.err.size() - 1) << ended.err;
  }
}

// A folder of its own holding OUT.wav with a few bytes that must survive.
class ProgramWav : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(write_file(out_, KEEP, sizeof KEEP - 1)); }

  std::vector<fs::path> entries() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_.path())) found.push_back(entry.path());
    return found;
  }
  // Rendering has begun once anything in the folder changed.
  bool render_started() const {
    std::error_code failed;
    return entries().size() > 1 || fs::file_size(out_, failed) != sizeof KEEP - 1;
  }
  // An hour of the built-in tune: far longer than any test waits.
  Child start_long_render() {
    return start({"--wav", out_, "--loop", "--seconds", "3600", "--builtin"}, Output::DEV_NULL);
  }

  static constexpr char KEEP[] = "an earlier render";
  TempDir folder_;
  std::string out_ = folder_.file("out.wav");
};

// Where --wav writes through links and long names: the file reached, and nothing else left.
TEST_F(ProgramWav, LinksAreWrittenThroughAndLongNamesKept) {
  const std::string target = folder_.file("target.wav");
  const std::string dangling = folder_.file("dangling.wav");
  const std::string loop_a = folder_.file("loop-a");
  const std::string loop_b = folder_.file("loop-b");
  ASSERT_EQ(symlink(target.c_str(), dangling.c_str()), 0);
  ASSERT_EQ(symlink(loop_b.c_str(), loop_a.c_str()), 0);
  ASSERT_EQ(symlink(loop_a.c_str(), loop_b.c_str()), 0);
  const std::string longest = folder_.file(std::string(251, 'n') + ".wav");  // 255 bytes

  const Ended through =
      finish(start({"--wav", dangling, "--seconds", "1", "--builtin"}, Output::DEV_NULL));
  EXPECT_EQ(through.status, 0) << through.err;
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_GT(fs::file_size(target), 44u);

  const Ended loop =
      finish(start({"--wav", loop_a, "--seconds", "1", "--builtin"}, Output::DEV_NULL));
  EXPECT_EQ(loop.status, 1);
  EXPECT_NE(loop.err.find("Too many levels of symbolic links"), std::string::npos) << loop.err;
  EXPECT_TRUE(fs::is_symlink(loop_a));

  const Ended named =
      finish(start({"--wav", longest, "--seconds", "1", "--builtin"}, Output::DEV_NULL));
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_GT(fs::file_size(longest), 44u);
  // out.wav, the links, the two files written: no staged file left.
  EXPECT_EQ(entries().size(), 6u);
}

struct SignalCase {
  int signal;
  int status;
};

TEST_F(ProgramWav, ASignalLeavesTheEarlierFileAndNothingElse) {
  for (const SignalCase& c : {SignalCase{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}}) {
    SCOPED_TRACE(strsignal(c.signal));
    const Child child = start_long_render();
    ASSERT_TRUE(wait_for([&] { return render_started(); }));
    const Ended ended = finish_after_signal(child, c.signal);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, c.status);
    EXPECT_EQ(ended.err, "vantorell-play: " + out_ + ": interrupted, not written\n");
    EXPECT_EQ(read_text(out_), KEEP);
    EXPECT_EQ(entries(), std::vector<fs::path>{out_});
  }
}

TEST_F(ProgramWav, AKilledRenderLeavesNoHeaderThatClaimsMoreThanTheFileHolds) {
  constexpr uint64_t SOME_AUDIO = 1 << 20;
  const Child child = start_long_render();
  const auto written = [&] {
    uint64_t most = 0;
    for (const fs::path& entry : entries()) most = std::max<uint64_t>(most, fs::file_size(entry));
    return most;
  };
  ASSERT_TRUE(wait_for([&] { return written() > SOME_AUDIO; }));
  kill(child.pid, SIGKILL);  // no chance to clean up
  finish(child);
  for (const fs::path& entry : entries()) {
    const std::string bytes = read_text(entry);
    SCOPED_TRACE(entry.string() + ", " + std::to_string(bytes.size()) + " bytes");
    if (entry == out_) {
      EXPECT_EQ(bytes, KEEP);
      continue;
    }
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    const auto* header = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_LE(le32(header + 4) + uint64_t{8}, bytes.size());
    EXPECT_LE(le32(header + 40) + uint64_t{44}, bytes.size());
  }
}

// What a shell command line prints on its standard output and its exit status.
struct Shell {
  std::string out;
  int status = -1;
};

Shell shell(const std::string& command) {
  Shell result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    result.out.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

#if !defined(_WIN32)
// A render's start-up is part of its cost: the player loads SDL's audio only when a device
// opens, and none of the window drivers' libraries at all.
TEST(ProgramStart, TheProgramStartsWithoutTheWindowAndAudioLibraries) {
  const Shell loaded = shell(std::string("LD_TRACE_LOADED_OBJECTS=1 ") + VANTORELL_PLAY);
  ASSERT_EQ(loaded.status, 0) << loaded.out;
  ASSERT_NE(loaded.out.find("libc.so"), std::string::npos) << loaded.out;
  for (const char* library : {"libSDL2", "libX11", "libfontconfig", "libfreetype", "libpulse"}) {
    EXPECT_EQ(loaded.out.find(library), std::string::npos) << library << " in\n" << loaded.out;
  }
}
#endif

TEST(ProgramStdout, AWavOnStandardOutputIsTheFilesRenderAndRawIsItsDataChunk) {
  TempDir folder;
  const std::string file = folder.file("song.wav");
  const std::string play = std::string(VANTORELL_PLAY) + " --builtin --seconds 2 --rate 22050";
  ASSERT_EQ(shell(play + " --wav " + file).status, 0);
  const std::string from_file = read_text(file);
  ASSERT_EQ(from_file.size(), 44u + 2 * 22050 * 4);
  const Shell wav = shell(play + " --wav -");
  EXPECT_EQ(wav.status, 0);
  EXPECT_EQ(wav.out, from_file);
  const Shell raw = shell(play + " --raw -");
  EXPECT_EQ(raw.status, 0);
  EXPECT_EQ(raw.out, from_file.substr(44));
  // A reader that cannot seek back trusts the header: it must be exact from the start.
  if (shell("command -v sox").status != 0) GTEST_SKIP() << "no sox (scripts/install-deps)";
  const Shell stat = shell(play + " --wav - | sox -t wav - -n stat 2>&1");
  EXPECT_EQ(stat.status, 0) << stat.out;
  EXPECT_NE(stat.out.find("Samples read:             88200"), std::string::npos) << stat.out;
  EXPECT_NE(stat.out.find("Length (seconds):      2.000000"), std::string::npos) << stat.out;
}

TEST(ProgramLive, ASignalEndsLivePlayWith128PlusItAndTheTerminalAsItWas) {
  for (const SignalCase& c : {SignalCase{SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}}) {
    SCOPED_TRACE(strsignal(c.signal));
    int controller = -1, terminal = -1;
    ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(terminal, &before), 0);
    const Child child = start({"--loop", "--builtin"}, Output::DEV_NULL, terminal);
    // Playing once the terminal gives single keys.
    ASSERT_TRUE(wait_for([&] {
      termios now{};
      return tcgetattr(terminal, &now) == 0 && (now.c_lflag & ICANON) == 0;
    }));
    const Ended ended = finish_after_signal(child, c.signal);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, c.status);
    termios after{};
    ASSERT_EQ(tcgetattr(terminal, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    close(terminal);
    close(controller);
  }
}

}  // namespace
