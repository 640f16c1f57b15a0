// CPU time of the player's render thread, read from /proc while the player runs.
#pragma once

struct ThreadTimes {
  bool found = false;
  double cpu_seconds = 0;
  int policy = 0;  // the scheduling policy (1: real-time FIFO)
};

// The render thread is the one thread that is neither the main thread, nor one of SDL's, nor
// one whose name starts with `also_skip` (a measuring program's own helper; null: none).
ThreadTimes render_thread_times(const char* also_skip = nullptr);
