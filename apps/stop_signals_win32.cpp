// The stop requests of a console program on Windows, through SetConsoleCtrlHandler: Ctrl+C is
// seen as SIGINT, Ctrl+Break as SIGBREAK, the console's closing, the log-off and the shutdown
// as SIGTERM. The handler runs on a thread of its own, which the system starts for it; it only
// records the first request. A write past a size limit fails on Windows without a signal.
#include "apps/stop_signals.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <csignal>

namespace {

constexpr int SIGNAL_STATUS_BASE = 128;

int depth = 0;
std::atomic<int> arrived{0};

int signal_of(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    default:
      return SIGTERM;
  }
}

BOOL WINAPI on_console_event(DWORD event) {
  int none = 0;
  arrived.compare_exchange_strong(none, signal_of(event));
  return TRUE;  // handled: the process is not ended by the system
}

}  // namespace

void stop_signals_watch() {
  if (depth++ > 0) return;
  arrived = 0;
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

void stop_signals_restore() {
  if (depth == 0 || --depth > 0) return;
  SetConsoleCtrlHandler(on_console_event, FALSE);
}

int stop_signal() {
  return arrived.load();
}

int stop_signal_status(int signal) {
  return SIGNAL_STATUS_BASE + signal;
}
