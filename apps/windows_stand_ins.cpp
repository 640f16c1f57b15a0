// STAND-INS for the Windows build until its console drivers land: Ctrl+C through the C
// runtime's signal(), no single-key mode (keys arrive line by line, as from a pipe), and an
// output file written in place under its own name. Enough for --info and --wav; not the
// finished Windows console.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "apps/staged_file.h"
#include "apps/stop_signals.h"
#include "apps/terminal.h"

namespace {

constexpr int SIGNAL_STATUS_BASE = 128;
constexpr int WATCHED[] = {SIGINT, SIGTERM};

std::atomic<int> arrived{0};
int watch_depth = 0;

void on_signal(int signal) {
  int none = 0;
  arrived.compare_exchange_strong(none, signal);
  std::signal(signal, on_signal);  // the C runtime puts the default back before each call
}

}  // namespace

void stop_signals_watch() {
  if (watch_depth++ == 0) {
    for (int signal : WATCHED) std::signal(signal, on_signal);
  }
}

void stop_signals_restore() {
  if (watch_depth > 0 && --watch_depth == 0) {
    for (int signal : WATCHED) std::signal(signal, SIG_DFL);
  }
}

int stop_signal() {
  return arrived.load();
}

int stop_signal_status(int signal) {
  return SIGNAL_STATUS_BASE + signal;
}

bool terminal_begin() {
  stop_signals_watch();
  return false;
}

void terminal_restore() {
  stop_signals_restore();
}

int terminal_read_key(int) {
  return -1;
}

bool terminal_interrupted() {
  return stop_signal() != 0;
}

bool staged_open(StagedFile& staged, const char* path, std::string& reason) {
  staged = StagedFile{};
  staged.path = path;
  staged.file = std::fopen(path, "wb");
  if (!staged.file) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

bool staged_commit(StagedFile& staged, std::string& reason) {
  if (!staged.file) return true;
  const bool flushed = std::fflush(staged.file) == 0;
  const int error = errno;
  const bool closed = std::fclose(staged.file) == 0;
  staged.file = nullptr;
  if (flushed && closed) return true;
  reason = std::strerror(flushed ? errno : error);
  std::remove(staged.path.c_str());
  return false;
}

void staged_discard(StagedFile& staged) {
  if (!staged.file) return;
  std::fclose(staged.file);
  staged.file = nullptr;
  std::remove(staged.path.c_str());
}
