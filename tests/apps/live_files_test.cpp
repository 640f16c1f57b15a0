// vantorell-play with several files on a terminal, as a person uses it: n and p move between
// the files, the line names which one plays ("2/3"), a file that does not load is named with
// its reason and skipped, and the seek keys move the line's time at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/builtin_module.h"
#include "tests/support/module_builders.h"
#include "tests/support/temp_file.h"
#include "tests/support/wait_for.h"
#include "vantorell/vantorell.hpp"

namespace {

// vantorell-play on a terminal of its own (input, output and errors), with the dummy driver.
class Session {
 public:
  explicit Session(const std::vector<std::string>& arguments, const std::string& disk_file = "") {
    std::vector<char*> argv = {const_cast<char*>(VANTORELL_PLAY)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_ = forkpty(&controller_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      setenv("SDL_AUDIODRIVER", disk_file.empty() ? "dummy" : "disk", 1);
      if (!disk_file.empty()) setenv("SDL_DISKAUDIOFILE", disk_file.c_str(), 1);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Session() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (controller_ >= 0) close(controller_);
  }
  bool started() const { return pid_ > 0; }

  // Reads what the program wrote until `text` appears after `from` in it; false after ten
  // seconds without it.
  bool wait_for_text(const std::string& text, size_t from = 0) {
    return wait_for([&] {
      read_available();
      return seen_.find(text, from) != std::string::npos;
    });
  }
  void send(const std::string& keys) {
    ASSERT_EQ(write(controller_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  int exit_status() {
    int status = 0;
    // The terminal must keep being read, or a program writing its last lines could block.
    EXPECT_TRUE(wait_for([&] {
      read_available();
      return waitpid(pid_, &status, WNOHANG) == pid_;
    }));
    waited_ = true;
    read_available();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& seen() const { return seen_; }

 private:
  void read_available() {
    pollfd input{controller_, POLLIN, 0};
    char buffer[4096];
    while (poll(&input, 1, 0) > 0) {
      const ssize_t n = read(controller_, buffer, sizeof buffer);
      if (n <= 0) return;
      seen_.append(buffer, static_cast<size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int controller_ = -1;
  bool waited_ = false;
  std::string seen_;
};

TEST(LiveFiles, NextAndPreviousMoveBetweenFilesAndABadOneIsNamedAndSkipped) {
  TempDir folder;
  const std::string first = folder.file("first.xm");
  const std::string bad = folder.file("notes.txt");
  const std::string third = folder.file("third.xm");
  ASSERT_TRUE(write_file(first, write_xm(sounding_song(64, 6))));
  ASSERT_TRUE(write_file(bad, std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}));
  ASSERT_TRUE(write_file(third, write_xm(sounding_song(64, 6))));
  Session session({"--loop", first, bad, third});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for_text("1/3 " + first));
  size_t mark = session.seen().size();
  session.send("n");
  ASSERT_TRUE(session.wait_for_text("vantorell-play: " + bad +
                                        ": not an XM module (no \"Extended Module: \" "
                                        "identification)",
                                    mark));
  ASSERT_TRUE(session.wait_for_text("3/3 " + third, mark));
  mark = session.seen().size();
  session.send("p");  // back over the bad file, reported once only
  ASSERT_TRUE(session.wait_for_text("1/3 " + first, mark));
  mark = session.seen().size();
  session.send("q");
  EXPECT_EQ(session.exit_status(), 1);  // one file failed
  EXPECT_EQ(session.seen().find(bad + ":", mark), std::string::npos);
}

TEST(LiveFiles, SeekKeysMoveTheLineAtOnce) {
  Session session({"--loop", "--builtin"});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for_text("  0:0"));
  size_t mark = session.seen().size();
  session.send("\033[C\033[C");  // Right twice: 20 s on
  ASSERT_TRUE(session.wait_for_text("  0:2", mark));
  mark = session.seen().size();
  session.send("\033[D");  // Left: 10 s back
  ASSERT_TRUE(session.wait_for_text("  0:1", mark));
  mark = session.seen().size();
  session.send("\033[B\033[B\033[B");  // Down past the first order: the start
  ASSERT_TRUE(session.wait_for_text("order 00 row 00", mark));
  mark = session.seen().size();
  session.send("\033[A");  // Up: the next order position
  ASSERT_TRUE(session.wait_for_text("order 01 row 00", mark));
  mark = session.seen().size();
  session.send("13");
  ASSERT_TRUE(session.wait_for_text("muted 1,3", mark));
  session.send("q");
  EXPECT_EQ(session.exit_status(), 0);
}

// Where `window` (interleaved frames) first lies in `song`, in frames; -1 when nowhere.
int64_t find_frames(const std::vector<int16_t>& song, const std::vector<int16_t>& window) {
  const auto at = std::search(song.begin(), song.end(), window.begin(), window.end());
  if (at == song.end()) return -1;
  return (at - song.begin()) / 2;
}

TEST(LiveFiles, AfterASeekTheDevicePlaysWhatPlaysThereFromTheStart) {
  TempDir folder;
  const std::string heard = folder.file("heard.raw");
  {
    Session session({"--loop", "--builtin"}, heard);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.wait_for_text("  0:0"));
    const size_t mark = session.seen().size();
    session.send("\033[C");  // Right: 10 s on
    ASSERT_TRUE(session.wait_for_text("  0:11", mark));
    session.send("q");
    EXPECT_EQ(session.exit_status(), 0);
  }
  const std::vector<uint8_t> bytes = read_file(heard);
  std::vector<int16_t> played(bytes.size() / 2);
  for (size_t i = 0; i < played.size(); ++i)
    played[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  // The last tenth of a second heard, after the seek, somewhere in the song from its start.
  constexpr size_t WINDOW_FRAMES = 4800;
  ASSERT_GT(played.size(), 2 * WINDOW_FRAMES);
  const std::vector<int16_t> window(played.end() - 2 * WINDOW_FRAMES, played.end());
  const vantorell::Module module =
      vantorell::Module::from_memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE);
  vantorell::Player player(module);
  std::vector<int16_t> song(2 * size_t{20 * 48000});
  ASSERT_EQ(player.render(song.data(), 20 * 48000), 20u * 48000);
  const int64_t frame = find_frames(song, window);
  EXPECT_GE(frame, 10 * 48000) << "the window is not the song from 10 s on, bit for bit";
  EXPECT_LT(frame, 12 * 48000);
}

}  // namespace
