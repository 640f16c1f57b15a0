// Waiting in tests for something another thread makes true, without a fixed sleep.
#pragma once

#include <chrono>

#include "platform/thread.h"

// Polls `done` every millisecond until it holds or ten seconds pass; true when it held.
template <typename Condition>
bool wait_for(Condition done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    sleep_ms(1);
  }
  return true;
}
