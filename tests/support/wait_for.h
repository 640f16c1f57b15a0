// Waiting in tests for something another thread makes true, without a fixed sleep.
#pragma once

#include <chrono>

#include "platform/thread.h"

// Polls `done` every millisecond until it holds or `limit` (ten seconds) passes; true when it
// held.
template <typename Condition>
bool wait_for(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    sleep_ms(1);
  }
  return true;
}
