#include "apps/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace {

termios saved{};
bool changed = false;
bool input_ended = false;  // standard input closed or unreadable
volatile std::sig_atomic_t interrupted = 0;

void on_signal(int) {
  interrupted = 1;
}

}  // namespace

bool terminal_begin() {
  interrupted = 0;
  input_ended = false;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the key wait returns at once
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);

  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // ISIG stays: Ctrl-C is a signal
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  changed = true;
  std::atexit(terminal_restore);
  return true;
}

void terminal_restore() {
  if (!changed) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  changed = false;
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
  return interrupted != 0;
}
