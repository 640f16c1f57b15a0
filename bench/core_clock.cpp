#include "bench/core_clock.h"

#include <chrono>
#include <cstdint>

namespace {

constexpr uint64_t CHAIN_ADDITIONS = 400'000'000;  // about a tenth of a second
constexpr int ADDITIONS_PER_ROUND = 8;

double time_chain() {
  uint64_t value = 0;
  const auto start = std::chrono::steady_clock::now();
  for (uint64_t round = 0; round < CHAIN_ADDITIONS / ADDITIONS_PER_ROUND; ++round) {
    // Each addition waits for the one before: one cycle each on any x86-64 core. The loop's
    // own counter runs beside them.
    asm volatile(
        "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
        "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
        : "+r"(value));
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<double>(CHAIN_ADDITIONS) / elapsed.count();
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
