// Rendering, polling events, reading the position and muting allocate nothing: every
// operator new of this program is counted while they run. And the calls that do allocate
// report running out of memory as a status: the counter can make the N-th allocation fail.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "resources/builtin_module.h"
#include "tests/engine/library_fixture.h"
#include "tests/support/module_builders.h"

// The replacements pair malloc with free themselves; GCC sees only the new and the free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<uint64_t> allocations{0};
// Allocations still allowed before every later one fails; negative: no limit.
std::atomic<int64_t> allocations_left{-1};

bool allocation_fails() {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (allocations_left.load(std::memory_order_relaxed) < 0) return false;
  return allocations_left.fetch_sub(1, std::memory_order_relaxed) <= 0;
}

}  // namespace

void* operator new(size_t size) {
  if (!allocation_fails())
    if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return allocation_fails() ? nullptr : std::malloc(size ? size : 1);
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

// Runs `call` with the first 0, 1, 2 ... allocations allowed until it succeeds: until then
// each attempt must fail with the memory status and its reason, and throw nothing.
template <typename Call>
void fails_cleanly_out_of_memory(const char* name, Call call) {
  constexpr int64_t MOST_ALLOCATIONS = 100000;
  int64_t allowed = 0;
  for (; allowed < MOST_ALLOCATIONS; ++allowed) {
    allocations_left.store(allowed);
    std::string reason;
    vantorell_status status = VANTORELL_OK;
    try {
      status = call(reason);
    } catch (...) {
      allocations_left.store(-1);
      ADD_FAILURE() << name << " threw with " << allowed << " allocations allowed";
      return;
    }
    allocations_left.store(-1);
    if (status == VANTORELL_OK) break;
    EXPECT_EQ(status, VANTORELL_ERROR_MEMORY) << name << ", " << allowed << " allowed";
    EXPECT_EQ(reason, "out of memory") << name << ", " << allowed << " allowed";
  }
  EXPECT_LT(allowed, MOST_ALLOCATIONS) << name << " never succeeded";
  EXPECT_GT(allowed, 0) << name << " allocates, so it must have failed at first";
}

TEST(LibraryAllocation, RunningOutOfMemoryIsAStatusNeverAnException) {
  const std::vector<uint8_t> bytes(BUILTIN_MODULE, BUILTIN_MODULE + BUILTIN_MODULE_SIZE);
  vantorell_module* module = nullptr;
  ASSERT_EQ(vantorell_module_load_memory(bytes.data(), bytes.size(), &module), VANTORELL_OK);

  fails_cleanly_out_of_memory("the length pass", [&](std::string& reason) {
    vantorell_length length{};
    const vantorell_status status = vantorell_module_length(module, 44100, &length);
    reason = vantorell_error(nullptr);
    return status;
  });
  fails_cleanly_out_of_memory("creating a player", [&](std::string& reason) {
    vantorell_player* player = nullptr;
    const vantorell_status status = vantorell_player_create(module, 48000, &player);
    reason = vantorell_error(nullptr);
    if (status != VANTORELL_OK) {
      EXPECT_EQ(player, nullptr);
    }
    vantorell_player_free(player);
    return status;
  });

  vantorell_player* player = nullptr;
  ASSERT_EQ(vantorell_player_create(module, 48000, &player), VANTORELL_OK);
  int16_t frames[2 * 1000];
  ASSERT_EQ(vantorell_render_s16(player, frames, 1000, nullptr), VANTORELL_OK);
  vantorell_position before{};
  vantorell_player_position(player, &before);
  fails_cleanly_out_of_memory("seeking to a row", [&](std::string& reason) {
    const vantorell_status status = vantorell_player_seek_row(player, 1, 0);
    reason = vantorell_error(player);
    if (status != VANTORELL_OK) {
      vantorell_position after{};
      vantorell_player_position(player, &after);
      EXPECT_EQ(after.frame, before.frame) << "a failed seek leaves the player where it was";
    }
    return status;
  });
  vantorell_position after{};
  vantorell_player_position(player, &after);
  EXPECT_GT(after.frame, before.frame) << "the seek that succeeded moved on";
  vantorell_player_free(player);
  vantorell_module_free(module);
}

}  // namespace
