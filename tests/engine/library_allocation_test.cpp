// Rendering, polling events, reading the position and muting allocate nothing: every
// operator new of this program is counted while they run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "resources/builtin_module.h"
#include "tests/engine/library_fixture.h"
#include "tests/support/module_builders.h"

// The replacements pair malloc with free themselves; GCC sees only the new and the free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<uint64_t> allocations{0};

}  // namespace

void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}

namespace {

TEST(LibraryAllocation, RenderingAllocatesNothing) {
  const vantorell::Module module =
      vantorell::Module::from_memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE);
  ASSERT_TRUE(module);
  vantorell::Player player(module, 44100);
  player.set_repeats(VANTORELL_REPEAT_FOREVER);
  std::vector<int16_t> s16(2 * 4096);
  std::vector<float> f32(2 * 4096);
  vantorell_event events[16];
  const uint64_t before = allocations.load();
  for (int i = 0; i < 400; ++i) {  // about 37 s of song: every row, loop and tempo change
    player.render(s16.data(), 1 + (i * 997) % 4096);
    player.render(f32.data(), 4096);
    while (player.poll_events(events, 16) > 0) {
    }
    player.position();
    player.mute(static_cast<uint32_t>(i % 4), i % 3 == 0);
  }
  EXPECT_EQ(allocations.load() - before, 0u);
  EXPECT_GT(allocations.load(), 0u) << "the counter counts";
}

}  // namespace
