#include "bench/core_clock.h"

#include <time.h>

#include <cstdint>

namespace {

constexpr uint64_t CHAIN_ADDITIONS = 400'000'000;  // about a tenth of a second
constexpr int ADDITIONS_PER_ROUND = 8;

// The thread's own CPU time, as the benchmarks' rates count it: time spent preempted by the
// other processes of a busy machine does not count as cycles.
double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double time_chain() {
  uint64_t value = 0;
  const double start = thread_seconds();
  for (uint64_t round = 0; round < CHAIN_ADDITIONS / ADDITIONS_PER_ROUND; ++round) {
    // Each addition waits for the one before: one cycle each on any x86-64 core. The loop's
    // own counter runs beside them.
    asm volatile(
        "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
        "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
        : "+r"(value));
  }
  return static_cast<double>(CHAIN_ADDITIONS) / (thread_seconds() - start);
}

}  // namespace

double measured_core_clock() {
  // The fastest of a few runs: the first may start before the core has come up to speed.
  static const double CLOCK = [] {
    double best = 0.0;
    for (int run = 0; run < 3; ++run) {
      const double clock = time_chain();
      if (clock > best) best = clock;
    }
    return best;
  }();
  return CLOCK;
}
