// libFuzzer entry: any bytes as a module from memory, as far as a player takes them: the load
// (which must fail with a reason or give sound records), the song's length, and the first
// blocks of sound. Each step's work is bounded, so an input that runs long is a finding.
#include <cstdlib>
#include <memory>

#include "engine/song_duration.h"
#include "player/player.h"
#include "player/prepare_playback.h"
#include "player/render_block.h"
#include "tests/module/load_helpers.h"

namespace {

constexpr int BLOCKS_RENDERED = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto player = std::make_unique<PlayerState>();
  LoadError error{};
  if (!prepare_playback(*player, data, size, PLAY_FROM_MEMORY | PLAY_NO_LOOP, &error)) {
    if (error.text[0] == 0) std::abort();  // a refusal always says why
    return 0;
  }
  if (!check_records(player->play.sequencer.song).empty()) std::abort();
  song_duration(player->play.sequencer.song);
  for (int i = 0; i < BLOCKS_RENDERED; ++i) render_block(*player);
  unload_module(*player);
  return 0;
}
