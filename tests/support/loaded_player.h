// A module built with the XM writer and loaded into a PlayerState of its own through the
// player's load-and-reset path, with helpers that run its song tick by tick or block by block;
// the tests of the player, the sequencer and the apps share it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/song_clock.h"
#include "module/xm_writer.h"
#include "player/player.h"
#include "player/prepare_playback.h"
#include "player/render_block.h"

struct SongPosition {
  int32_t order;
  int32_t row;
  bool operator==(const SongPosition&) const = default;
};

struct LoadedPlayer {
  std::vector<uint8_t> bytes;
  std::unique_ptr<PlayerState> player = std::make_unique<PlayerState>();
  Sequencer& sequencer = player->play.sequencer;
  Song& song = sequencer.song;
  LoadError error{};
  bool loaded = false;

  explicit LoadedPlayer(const XmModule& module, uint32_t flags = 0) : bytes(write_xm(module)) {
    loaded =
        prepare_playback(*player, bytes.data(), bytes.size(), PLAY_FROM_MEMORY | flags, &error);
  }
  ~LoadedPlayer() { unload_module(*player); }
  LoadedPlayer(const LoadedPlayer&) = delete;
  LoadedPlayer& operator=(const LoadedPlayer&) = delete;

  // Runs due ticks (without mixing) until `count` rows have started or the song has ended;
  // returns where each row started.
  std::vector<SongPosition> row_starts(size_t count) {
    std::vector<SongPosition> starts;
    while (starts.size() < count) {
      const bool row_start = song.tick == 0;
      if (!run_due_tick(sequencer, player->play.no_loop != 0)) break;
      if (row_start) starts.push_back({song.order, song.row});
    }
    return starts;
  }

  // Renders `blocks` ring blocks; ring_block(k) shows block k.
  void render(uint32_t blocks) {
    for (uint32_t b = 0; b < blocks; ++b) render_block(*player);
  }
  const int16_t* ring_block(uint32_t k) const { return player->ring_buffer + 2 * BLOCK_FRAMES * k; }
};
