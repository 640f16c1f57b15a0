// The signals that end a command early (SIGINT, SIGTERM, SIGHUP, SIGQUIT), seen as a flag so
// the command can clean up (the terminal, a half-written file) and exit 128 + the signal.
#pragma once

// Starts watching; a watched signal no longer ends the process but is remembered. Blocking
// calls return early (no SA_RESTART). SIGXFSZ is ignored meanwhile, so a write past the file
// size limit fails with EFBIG instead of ending the process. Calls nest with
// stop_signals_restore().
void stop_signals_watch();

// Puts back what the signals did before stop_signals_watch(); the remembered signal stays.
void stop_signals_restore();

// The first watched signal that arrived since stop_signals_watch(), or 0.
int stop_signal();

// The exit status for a command ended by `signal`: 128 + signal, as shells report it.
int stop_signal_status(int signal);
