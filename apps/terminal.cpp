#include "apps/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "apps/stop_signals.h"

namespace {

termios saved{};
termios single_keys{};
volatile std::sig_atomic_t changed = 0;
bool input_ended = false;  // standard input closed or unreadable
bool watching = false;     // the stop signals are ours until terminal_restore()

// Ctrl-Z: the shell gets its terminal back as it was while we are stopped, and single keys
// return when we continue. tcsetattr and raise are safe in a signal handler.
void on_stop(int) {
  if (changed) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::signal(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);
}

void on_continue(int) {
  if (changed) tcsetattr(STDIN_FILENO, TCSANOW, &single_keys);
  std::signal(SIGTSTP, on_stop);
}

}  // namespace

bool terminal_begin() {
  input_ended = false;
  if (!watching) stop_signals_watch();
  watching = true;

  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  single_keys = saved;
  single_keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // ISIG stays: Ctrl-C works
  single_keys.c_cc[VMIN] = 1;
  single_keys.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &single_keys) != 0) return false;
  changed = 1;
  std::signal(SIGTSTP, on_stop);
  std::signal(SIGCONT, on_continue);
  static bool restore_at_exit = false;
  if (!restore_at_exit) std::atexit(terminal_restore);
  restore_at_exit = true;
  return true;
}

void terminal_restore() {
  if (watching) stop_signals_restore();
  watching = false;
  if (!changed) return;
  changed = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::signal(SIGTSTP, SIG_DFL);
  std::signal(SIGCONT, SIG_DFL);
}

int terminal_read_key(int timeout_ms) {
  if (input_ended) {  // nothing more will come; just wait
    poll(nullptr, 0, timeout_ms);
    return -1;
  }
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, timeout_ms) <= 0) return -1;
  unsigned char key = 0;
  if (read(STDIN_FILENO, &key, 1) != 1) {
    input_ended = true;
    return -1;
  }
  return key;
}

bool terminal_interrupted() {
  return stop_signal() != 0;
}
