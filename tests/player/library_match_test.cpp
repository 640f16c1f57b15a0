// The device player's ring blocks and the public interface's render are the same bits.
#include <gtest/gtest.h>

#include <memory>

#include "player/player.h"
#include "player/prepare_playback.h"
#include "player/render_block.h"
#include "resources/builtin_module.h"
#include "tests/engine/library_fixture.h"

namespace {

constexpr uint32_t BLOCKS = 300;  // about 6.4 s

// The first `blocks` ring blocks of the module, as the device player renders them.
std::vector<int16_t> device_blocks(const void* source, uintptr_t size, uint32_t flags,
                                   uint32_t blocks) {
  auto player = std::make_unique<PlayerState>();
  LoadError error{};
  // On failure the test is marked failed and the result is empty, so it cannot equal a render of
  // BLOCKS blocks.
  if (!prepare_playback(*player, source, size, flags, &error)) {
    ADD_FAILURE() << error.text;
    return {};
  }
  std::vector<int16_t> out;
  for (uint32_t b = 0; b < blocks; ++b) {
    // Taken before rendering, since it names the slot that render_block is about to fill.
    const uint32_t k = player->next_block;
    render_block(*player);
    // A frame is two int16_t samples, so slot k starts 2 * BLOCK_FRAMES * k samples into the ring.
    // The block is copied out at once, before later rendering can reuse the slot.
    const int16_t* block = player->ring_buffer + 2 * BLOCK_FRAMES * k;
    out.insert(out.end(), block, block + 2 * BLOCK_FRAMES);
  }
  unload_module(*player);
  return out;
}

TEST(LibraryMatch, TheBuiltInModuleRendersAsTheDevicePlayerPlaysIt) {
  const std::vector<int16_t> device =
      device_blocks(BUILTIN_MODULE, BUILTIN_MODULE_SIZE, PLAY_FROM_MEMORY, BLOCKS);
  const vantorell::Module module =
      vantorell::Module::from_memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE);
  vantorell::Player player(module);
  // Without endless repeats, a song shorter than BLOCKS blocks could end before the requested
  // number of frames.
  player.set_repeats(VANTORELL_REPEAT_FOREVER);
  EXPECT_EQ(render_all(player, 999, uint64_t{BLOCKS} * BLOCK_FRAMES), device);
}

// Skipped when the corpus gives no files. A mismatch is reported with the file's name and the loop
// goes on, while a module that the public interface cannot load ends the test.
TEST(LibraryMatch, EveryCorpusModuleRendersAsTheDevicePlayerPlaysIt) {
  const std::vector<std::string> files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus folder in VANTORELL_CORPUS";
  for (const std::string& file : files) {
    const std::vector<int16_t> device = device_blocks(file.c_str(), 0, PLAY_FROM_FILE, BLOCKS);
    const vantorell::Module module = vantorell::Module::from_file(file.c_str());
    ASSERT_TRUE(module) << file;
    vantorell::Player player(module);
    player.set_repeats(VANTORELL_REPEAT_FOREVER);
    EXPECT_EQ(render_all(player, 4096, uint64_t{BLOCKS} * BLOCK_FRAMES), device) << file;
  }
}

}  // namespace
