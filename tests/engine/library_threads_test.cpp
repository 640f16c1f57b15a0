// One module shared by players on several threads: each renders the bits one player alone
// renders. Under ThreadSanitizer this also shows the players share nothing they write.
#include <gtest/gtest.h>

#include <thread>

#include "resources/builtin_module.h"
#include "tests/engine/library_fixture.h"

namespace {

constexpr uint64_t FRAMES = 48000 * 20;

TEST(LibraryThreads, TwoPlayersOfOneModuleOnTwoThreadsRenderTheSameBits) {
  const vantorell::Module module =
      vantorell::Module::from_memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE);
  ASSERT_TRUE(module);
  vantorell::Player alone(module);
  const std::vector<int16_t> reference = render_all(alone, 4096, FRAMES);

  std::vector<int16_t> results[2];
  std::thread threads[2];
  for (int t = 0; t < 2; ++t) {
    threads[t] = std::thread([&module, &results, t] {
      vantorell::Player player(module);
      // Different chunkings on the two threads, and the length pass beside the render.
      results[t] = render_all(player, t == 0 ? 1000 : 3001, FRAMES);
      module.length();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(results[0], reference);
  EXPECT_EQ(results[1], reference);
}

}  // namespace
