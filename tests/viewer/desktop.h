// An X server of its own for end-to-end tests (Xvfb on a free display number), the programs
// started on it, and what xdotool and ImageMagick tell about it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_file.h"

// A screenshot of the whole screen, 0xRRGGBB per pixel.
struct Screenshot {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  double taken_at = 0;  // seconds on a monotonic clock, the middle of the capture
  uint32_t at(int32_t x, int32_t y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0
                                                       : pixels[static_cast<size_t>(y) * width + x];
  }
};

struct WindowGeometry {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// What a finished program did.
struct Finished {
  bool exited = false;  // false: still running after the wait, or killed by a signal
  int code = -1;
  std::string err;  // its stderr
  std::string out;  // its stdout
};

// True when every program the tests need is installed; otherwise `missing` names one.
bool desktop_tools_present(std::string& missing);

// Xvfb on a display number it finds free, 1024 x 768 x 24; stopped by the destructor.
class Desktop {
 public:
  Desktop();
  ~Desktop();
  bool running() const { return pid_ > 0; }

  // Which display a program is given: this one, none (DISPLAY unset) or one that names a
  // display where no server runs.
  enum class Screen { OURS, NONE, DEAD };
  // Starts `argv` in `folder` with stdout and stderr into files, in the environment of a
  // desktop session (SDL chooses its video driver itself), on `screen`.
  pid_t start(const std::vector<std::string>& argv, const std::string& folder,
              Screen screen = Screen::OURS);
  // Waits (at most ten seconds) for the program to end, then collects what it wrote.
  Finished finish(pid_t pid);
  // Kills a program that is still running.
  void kill_program(pid_t pid);

  // Runs a tool on this display and returns its stdout.
  std::string tool(const std::string& command) const;
  // The first window whose name matches, waiting for it up to ten seconds; "" when none came.
  std::string find_window(const std::string& name) const;
  // The same for windows xdotool does not list by name (a name stored as UTF8_STRING only,
  // as SDL's message box stores it), looked up in xwininfo's window tree by exact name.
  std::string find_window_in_tree(const std::string& name) const;
  bool window_exists(const std::string& name) const;
  WindowGeometry geometry(const std::string& window) const;
  Screenshot screenshot() const;

 private:
  pid_t pid_ = -1;
  std::string display_;
  TempDir outputs_folder_;                              // the programs' stdout and stderr files
  std::vector<std::pair<pid_t, std::string>> outputs_;  // program, base name of its files
  int started_ = 0;
};
