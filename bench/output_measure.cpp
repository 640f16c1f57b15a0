// vantorell-output-measure [SECONDS]: plays the built-in module in real time through the
// audio device and reports how long player_play takes to return and how much CPU the render
// thread uses while it plays. A measurement, not a test: it waits real time on purpose.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/thread_cpu.h"
#include "platform/thread.h"
#include "player/player.h"
#include "resources/builtin_module.h"

namespace {

constexpr double DEFAULT_SECONDS = 10;
constexpr int START_RUNS = 9;
constexpr uint32_t MS_PER_SECOND = 1000;

double play_once_ms() {
  const auto start = std::chrono::steady_clock::now();
  const uint32_t result = player_play(BUILTIN_MODULE, BUILTIN_MODULE_SIZE, PLAY_FROM_MEMORY);
  const auto end = std::chrono::steady_clock::now();
  if (!result) {
    std::fprintf(stderr, "vantorell-output-measure: %s\n", player_error());
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : DEFAULT_SECONDS;
  std::vector<double> starts;
  for (int run = 0; run < START_RUNS; ++run) {
    starts.push_back(play_once_ms());
    player_stop();
  }
  std::sort(starts.begin(), starts.end());
  std::printf("player_play returns after: min %.2f ms, median %.2f ms, max %.2f ms (%d runs)\n",
              starts.front(), starts[starts.size() / 2], starts.back(), START_RUNS);

  play_once_ms();
  sleep_ms(MS_PER_SECOND);  // let the start settle
  const ThreadTimes before = render_thread_times();
  const auto wall_start = std::chrono::steady_clock::now();
  sleep_ms(static_cast<uint32_t>(seconds * MS_PER_SECOND));
  const ThreadTimes after = render_thread_times();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  const uint32_t heard_ms = player_get_time();
  player_stop();
  if (!before.found || !after.found) {
    std::fprintf(stderr, "vantorell-output-measure: render thread not found\n");
    return 1;
  }
  const double cpu = after.cpu_seconds - before.cpu_seconds;
  std::printf("render thread: %.3f s CPU in %.2f s of play = %.2f%% of one core (policy %d%s)\n",
              cpu, wall, 100.0 * cpu / wall, after.policy,
              after.policy == 1 ? ", real-time FIFO" : "");
  std::printf("song time heard at the end: %u ms\n", heard_ms);
  return 0;
}
