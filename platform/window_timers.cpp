/*
 * Schedules timers in a fixed array scanned from the front. Arming claims a slot by giving it a
 * non-zero id, and killing resets it. Taking a due timer moves it past `now`, so repeated calls
 * with one `now` end in 0.
 */
#include "platform/window_timers.h"

namespace {

WindowTimer* slot_of(WindowTimers& timers, uintptr_t id) {
  for (WindowTimer& timer : timers.slots) {
    if (timer.id == id) return &timer;
  }
  return nullptr;
}

}  // namespace

uintptr_t timers_arm(WindowTimers& timers, uintptr_t id, uint32_t period, uint64_t now) {
  if (id == 0) return 0;
  WindowTimer* timer = slot_of(timers, id);
  // Looking up id 0 finds a free slot, hence the zero checks on callers' ids.
  if (!timer) timer = slot_of(timers, 0);
  if (!timer) return 0;
  const uint32_t arms = timer->id == id ? timer->arms : 0;
  timer->id = id;
  timer->period = period == 0 ? 1 : period;
  timer->due = now + timer->period;
  timer->arms = arms + 1;
  return id;
}

bool timers_kill(WindowTimers& timers, uintptr_t id) {
  WindowTimer* timer = id == 0 ? nullptr : slot_of(timers, id);
  if (!timer) return false;
  *timer = WindowTimer{};
  return true;
}

const WindowTimer* timers_find(const WindowTimers& timers, uintptr_t id) {
  for (const WindowTimer& timer : timers.slots) {
    if (id != 0 && timer.id == id) return &timer;
  }
  return nullptr;
}

bool timers_next_due(const WindowTimers& timers, uint64_t* due) {
  bool any = false;
  for (const WindowTimer& timer : timers.slots) {
    // `*due` is read only once `any` is set.
    if (timer.id == 0 || (any && timer.due >= *due)) continue;
    *due = timer.due;
    any = true;
  }
  return any;
}

uintptr_t timers_take_due(WindowTimers& timers, uint64_t now) {
  for (WindowTimer& timer : timers.slots) {
    if (timer.id == 0 || timer.due > now) continue;
    timer.due += timer.period;
    // With period 10 and due 100, now 105 gives 110, but now 125 gives 135, dropping the missed
    // ticks.
    if (timer.due <= now) timer.due = now + timer.period;
    return timer.id;
  }
  return 0;
}
