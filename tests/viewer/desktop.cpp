/*
 * Runs an Xvfb server as a child process, starts programs on it and learns about the screen from
 * the output of command-line tools. start sends a program's output to files named after a running
 * number, and finish finds them again by process id, reads them and removes them. The window
 * queries and the screenshot all go through tool, which sets DISPLAY to this server. The
 * constructor can end without a server, so running() has to be checked first. The destructor stops
 * only the server; started programs are ended and reaped by finish or kill_program.
 */
#include "tests/viewer/desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/support/wait_for.h"

namespace {

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Looks for an executable in each PATH folder in turn, skipping empty entries; an unset PATH finds
// nothing.
bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Reads a binary PPM (P6, maxval 255) as ImageMagick writes it.
bool parse_ppm(const std::string& data, Screenshot& shot) {
  std::istringstream in(data);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  // A field that could not be read leaves 0 or an empty magic, so the empty output of a failed
  // tool is refused here.
  if (magic != "P6" || width <= 0 || height <= 0 || maxval != 255) return false;
  in.get();  // the one whitespace byte before the pixels
  const size_t start = static_cast<size_t>(in.tellg());
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Three bytes per pixel: 1024 x 768 needs 2359296 bytes after the header. Cut data is refused
  // before shot is changed.
  if (data.size() < start + 3 * count) return false;
  shot.width = width;
  shot.height = height;
  shot.pixels.resize(count);
  const auto* rgb = reinterpret_cast<const uint8_t*>(data.data() + start);
  for (size_t i = 0; i < count; ++i) {
    // The bytes 0x12, 0x34, 0x56 become 0x123456.
    shot.pixels[i] = static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
  }
  return true;
}

// A display number with neither a socket nor a lock file, so no server answers there.
std::string dead_display() {
  for (int number = 900;; ++number) {
    const std::string n = std::to_string(number);
    if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0 &&
        access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0)
      return ":" + n;
  }
}

}  // namespace

bool desktop_tools_present(std::string& missing) {
  for (const char* program : {"Xvfb", "xdotool", "import", "xwininfo"}) {
    if (!on_path(program)) {
      missing = program;
      return false;
    }
  }
  return true;
}

// Xvfb picks a free display number itself and writes it to the pipe once it takes
// connections; a socket file alone is there a moment before the server listens on it.
Desktop::Desktop() {
  int ready[2];
  if (pipe(ready) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // The write end stays open across exec, so Xvfb can be told its number and write the display
    // there.
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    // _exit leaves the child without running the exit handlers or flushing the stdio buffers it
    // copied from the test.
    _exit(127);
  }
  // With this copy of the write end open, the read loop below would never see the end of the pipe
  // if Xvfb died.
  close(ready[1]);
  if (pid < 0) {
    close(ready[0]);
    return;
  }
  std::string number;
  char c = 0;
  while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) {  // it ended without a display
    int status = 0;
    ::kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return;
  }
  // Set only once the display number is known, so running() implies a usable display_.
  pid_ = pid;
  display_ = ":" + number;
}

Desktop::~Desktop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

pid_t Desktop::start(const std::vector<std::string>& argv, const std::string& folder,
                     Screen screen) {
  const std::string dead = screen == Screen::DEAD ? dead_display() : "";
  const std::string base = outputs_folder_.file(std::to_string(++started_));
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int out = open((base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open((base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // Together with the unset SDL_VIDEODRIVER, this keeps the tester's own session from steering
    // SDL away from the chosen display. The dummy audio driver makes a sound device unnecessary.
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");
    if (screen == Screen::NONE) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", screen == Screen::OURS ? display_.c_str() : dead.c_str(), 1);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv[0] must be a path; a relative one is resolved from
    // folder, because chdir came first.
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid > 0) outputs_.emplace_back(pid, base);
  return pid;
}

Finished Desktop::finish(pid_t pid) {
  Finished finished;
  int status = 0;
  bool ended = false;
  // With WNOHANG, waitpid gives 0 while the program runs and its pid once it has ended, which also
  // reaps it. A program ended by a signal leaves exited false and code -1.
  wait_for([&] { return ended = waitpid(pid, &status, WNOHANG) == pid; });
  if (ended && WIFEXITED(status)) {
    finished.exited = true;
    finished.code = WEXITSTATUS(status);
  }
  // Killed before its files are read, so that nothing is still being written to them.
  if (!ended) kill_program(pid);
  for (const auto& [program, base] : outputs_) {
    if (program != pid) continue;
    finished.out = read_text(base + ".out");
    finished.err = read_text(base + ".err");
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
  }
  return finished;
}

void Desktop::kill_program(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == pid) return;
  ::kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

// The command goes through a shell, so arguments with spaces need quotes. A failing tool shows
// only as empty or short output, since stderr is dropped and the exit status is not passed on.
std::string Desktop::tool(const std::string& command) const {
  const std::string line = "DISPLAY=" + display_ + " " + command + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[65536];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Looks once, without waiting, and also counts windows that are not visible.
bool Desktop::window_exists(const std::string& name) const {
  return !tool("xdotool search --name '" + name + "'").empty();
}

std::string Desktop::find_window(const std::string& name) const {
  std::string found;
  wait_for([&] {
    std::istringstream ids(tool("xdotool search --onlyvisible --name '" + name + "'"));
    // Takes the first id printed; no output fails the extraction, and the poll goes on.
    return static_cast<bool>(ids >> found);
  });
  return found;
}

std::string Desktop::find_window_in_tree(const std::string& name) const {
  // The closing quote keeps "Error" from matching "Error log". On a matching line the first word
  // is the window id, which is what gets returned.
  const std::string quoted = " \"" + name + "\"";
  std::string found;
  wait_for([&] {
    std::istringstream lines(tool("xwininfo -root -tree"));
    std::string line;
    while (std::getline(lines, line)) {
      const auto at = line.find(quoted);
      if (at == std::string::npos) continue;
      std::istringstream(line) >> found;
      return true;
    }
    return false;
  });
  return found;
}

WindowGeometry Desktop::geometry(const std::string& window) const {
  WindowGeometry g;
  std::istringstream lines(tool("xdotool getwindowgeometry --shell " + window));
  std::string line;
  while (std::getline(lines, line)) {
    // WIDTH=560 splits at index 5 into the key WIDTH and the value 560. If the tool prints
    // nothing, all four fields stay 0.
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

Screenshot Desktop::screenshot() const {
  Screenshot shot;
  const double before = now_seconds();
  const std::string data = tool("import -window root -depth 8 ppm:-");
  const double after = now_seconds();
  // A failed capture becomes an empty picture, for which at() gives 0 everywhere.
  if (!parse_ppm(data, shot)) shot = Screenshot{};
  // The capture lies somewhere between the two times, so the middle is off by at most half the
  // span: 10.0 and 10.4 give 10.2, within 0.2 seconds.
  shot.taken_at = (before + after) / 2;
  return shot;
}
