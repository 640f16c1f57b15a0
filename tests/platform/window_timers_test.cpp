#include "platform/window_timers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The times at which `id` fires when the loop looks at the clock at each of `looks`.
std::vector<uint64_t> fired_at(WindowTimers& timers, const std::vector<uint64_t>& looks) {
  std::vector<uint64_t> fired;
  for (uint64_t now : looks) {
    while (timers_take_due(timers, now) != 0) fired.push_back(now);
  }
  return fired;
}

std::vector<uint64_t> every_ms(uint64_t from, uint64_t to) {
  std::vector<uint64_t> looks;
  for (uint64_t t = from; t <= to; ++t) looks.push_back(t);
  return looks;
}

TEST(WindowTimers, KeepsThePeriodWhenTheLoopLooksLate) {
  WindowTimers timers;
  ASSERT_EQ(timers_arm(timers, 10, 5, 0), 10u);
  // The loop wakes 3 ms after each due time: ticks stay 5 ms apart on average, none is lost.
  const std::vector<uint64_t> looks = {8, 13, 18, 23, 28};
  EXPECT_EQ(fired_at(timers, looks), (std::vector<uint64_t>{8, 13, 18, 23, 28}));
  EXPECT_EQ(timers_find(timers, 10)->due, 30u);
  // 1000 ms looked at every millisecond: exactly one tick per period.
  EXPECT_EQ(fired_at(timers, every_ms(29, 1028)).size(), 200u);
}

TEST(WindowTimers, AfterAStallFiresOnceAndRestartsFromNow) {
  WindowTimers timers;
  timers_arm(timers, 10, 5, 0);
  EXPECT_EQ(fired_at(timers, {1000}).size(), 1u);
  EXPECT_EQ(timers_find(timers, 10)->due, 1005u);
  EXPECT_EQ(fired_at(timers, every_ms(1001, 1020)),
            (std::vector<uint64_t>{1005, 1010, 1015, 1020}));
}

TEST(WindowTimers, ArmingTheSameIdReplacesItAndRestartsTheCount) {
  WindowTimers timers;
  timers_arm(timers, 10, 25, 0);
  timers_arm(timers, 10, 50, 20);
  const WindowTimer* timer = timers_find(timers, 10);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->period, 50u);
  EXPECT_EQ(timer->due, 70u);
  EXPECT_EQ(timer->arms, 2u);
  EXPECT_EQ(fired_at(timers, every_ms(21, 69)).size(), 0u);
  uint64_t due = 0;
  ASSERT_TRUE(timers_next_due(timers, &due));
  EXPECT_EQ(due, 70u);
}

TEST(WindowTimers, SlotsRunOutAndKillFreesOne) {
  WindowTimers timers;
  for (uintptr_t id = 1; id <= WINDOW_TIMER_SLOTS; ++id)
    EXPECT_EQ(timers_arm(timers, id, 10, 0), id);
  EXPECT_EQ(timers_arm(timers, 99, 10, 0), 0u);
  EXPECT_EQ(timers_arm(timers, 0, 10, 0), 0u);
  EXPECT_TRUE(timers_kill(timers, 2));
  EXPECT_FALSE(timers_kill(timers, 2));
  EXPECT_EQ(timers_find(timers, 2), nullptr);
  EXPECT_EQ(timers_arm(timers, 99, 10, 0), 99u);
}

}  // namespace
