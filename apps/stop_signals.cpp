#include "apps/stop_signals.h"

#include <signal.h>

#include <csignal>
#include <iterator>

namespace {

constexpr int WATCHED[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int SIGNAL_STATUS_BASE = 128;

struct sigaction previous[std::size(WATCHED)];
struct sigaction previous_file_size;
int depth = 0;
volatile std::sig_atomic_t arrived = 0;

void on_signal(int signal) {
  if (arrived == 0) arrived = signal;
}

}  // namespace

void stop_signals_watch() {
  if (depth++ > 0) return;
  arrived = 0;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait returns at once
  for (size_t i = 0; i < std::size(WATCHED); ++i) sigaction(WATCHED[i], &action, &previous[i]);
  // Past the file size limit a write then fails like any other, and is cleaned up as one.
  action.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &action, &previous_file_size);
}

void stop_signals_restore() {
  if (depth == 0 || --depth > 0) return;
  for (size_t i = 0; i < std::size(WATCHED); ++i) sigaction(WATCHED[i], &previous[i], nullptr);
  sigaction(SIGXFSZ, &previous_file_size, nullptr);
}

int stop_signal() {
  return arrived;
}

int stop_signal_status(int signal) {
  return SIGNAL_STATUS_BASE + signal;
}
