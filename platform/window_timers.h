// The timers of one window: a few slots of (id, period, next due time) on a millisecond clock
// that only moves forward. Pure bookkeeping, so the schedule is tested without waiting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct WindowTimer {
  uintptr_t id = 0;     // 0: free slot
  uint32_t period = 0;  // ms
  uint64_t due = 0;     // ms on the loop's clock
  uint32_t arms = 0;    // how often set_timer armed this id
};

constexpr size_t WINDOW_TIMER_SLOTS = 4;

struct WindowTimers {
  std::array<WindowTimer, WINDOW_TIMER_SLOTS> slots{};
};

// Arms `id` (non-zero) to fire every `period` ms from `now` on, replacing a timer of the same id.
// A period of 0 counts as 1 ms. Returns the id, 0 when id is 0 or every slot is taken.
uintptr_t timers_arm(WindowTimers& timers, uintptr_t id, uint32_t period, uint64_t now);
bool timers_kill(WindowTimers& timers, uintptr_t id);
// The timer of `id`, null when none runs.
const WindowTimer* timers_find(const WindowTimers& timers, uintptr_t id);
// The earliest due time of all timers; false when none runs.
bool timers_next_due(const WindowTimers& timers, uint64_t* due);
// Takes one timer that is due at `now` and returns its id (0 when none is): its next due time
// is one period after the last, so ticks keep the period exactly; when that is still not in
// the future the timer had fallen behind and restarts one period from `now` instead.
uintptr_t timers_take_due(WindowTimers& timers, uint64_t now);
