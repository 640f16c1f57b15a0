// The terminal as the live player uses it: single keys without Enter or echo, Ctrl-C and
// friends seen as a flag, and the terminal's own settings back on every way out.
#pragma once

// Puts standard input into single-key mode when it is a terminal (false otherwise, and keys
// then still arrive line by line) and watches SIGINT, SIGTERM, SIGHUP and SIGQUIT. The
// settings are restored by terminal_restore(), which also runs at exit, and while the
// program is stopped by Ctrl-Z.
bool terminal_begin();

// Restores the terminal's settings and what the watched signals did before; harmless when
// nothing was changed or already restored.
void terminal_restore();

// Waits up to `timeout_ms` for a key and returns it (0..255), or -1 when none came or a
// signal arrived.
int terminal_read_key(int timeout_ms);

// True once one of the watched signals has arrived since terminal_begin() (which one:
// stop_signal()).
bool terminal_interrupted();
