// The console as the live player uses it on Windows: line input and echo off, so each key
// arrives as a key event; processed input stays on, so Ctrl+C reaches the stop handler
// (stop_signals_win32.cpp) and not the keys. Input that is not a console (a pipe, a file) is
// read byte by byte as it comes.
#include "apps/terminal.h"

#define WIN32_LEAN_AND_MEAN

#include <cstdlib>

#include "apps/stop_signals.h"

// After every project header (platform/windows_names.h).
#include <windows.h>

namespace {

DWORD saved_mode = 0;
bool changed = false;
bool input_ended = false;
bool watching = false;

HANDLE input() {
  return GetStdHandle(STD_INPUT_HANDLE);
}

// The next key press among the console's waiting events; -1 when only other events waited.
int console_key() {
  INPUT_RECORD record{};
  DWORD count = 0;
  while (GetNumberOfConsoleInputEvents(input(), &count) && count > 0) {
    if (!ReadConsoleInputA(input(), &record, 1, &count) || count == 0) break;
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const char key = record.Event.KeyEvent.uChar.AsciiChar;
    if (key != 0) return static_cast<unsigned char>(key);
  }
  return -1;
}

int piped_key(int timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    DWORD waiting = 0;
    const bool pipe = GetFileType(input()) == FILE_TYPE_PIPE;
    if (pipe && !PeekNamedPipe(input(), nullptr, 0, nullptr, &waiting, nullptr)) {
      input_ended = true;
      return -1;
    }
    if (!pipe || waiting > 0) {
      unsigned char key = 0;
      DWORD read = 0;
      if (!ReadFile(input(), &key, 1, &read, nullptr) || read != 1) {
        input_ended = true;
        return -1;
      }
      return key;
    }
    // A pipe cannot be waited on: look again shortly, until the time is up.
    constexpr DWORD PIPE_POLL_MS = 10;
    if (GetTickCount() - start >= static_cast<DWORD>(timeout_ms)) return -1;
    Sleep(PIPE_POLL_MS);
  }
}

}  // namespace

bool terminal_begin() {
  input_ended = false;
  if (!watching) stop_signals_watch();
  watching = true;
  if (!GetConsoleMode(input(), &saved_mode)) return false;
  if (!SetConsoleMode(input(),
                      saved_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)))
    return false;
  changed = true;
  static bool restore_at_exit = false;
  if (!restore_at_exit) std::atexit(terminal_restore);
  restore_at_exit = true;
  return true;
}

void terminal_restore() {
  if (watching) stop_signals_restore();
  watching = false;
  if (!changed) return;
  changed = false;
  SetConsoleMode(input(), saved_mode);
}

int terminal_read_key(int timeout_ms) {
  if (input_ended) {  // nothing more will come; just wait
    Sleep(static_cast<DWORD>(timeout_ms));
    return -1;
  }
  if (!changed) return piped_key(timeout_ms);
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (spent > static_cast<DWORD>(timeout_ms) || stop_signal() != 0) return -1;
    // Woken by any console event; mouse and focus events are skipped.
    if (WaitForSingleObject(input(), static_cast<DWORD>(timeout_ms) - spent) != WAIT_OBJECT_0)
      return -1;
    const int key = console_key();
    if (key >= 0) return key;
  }
}

bool terminal_interrupted() {
  return stop_signal() != 0;
}
