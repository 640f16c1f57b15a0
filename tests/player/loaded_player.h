// A module built with the XM writer and loaded into a PlayerState of its own through the
// player's load-and-reset path, with helpers that run its song tick by tick or block by block.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "module/xm_writer.h"
#include "player/player.h"
#include "player/prepare_playback.h"
#include "player/render_block.h"
#include "player/song_clock.h"

struct SongPosition {
  int32_t order;
  int32_t row;
  bool operator==(const SongPosition&) const = default;
};

// One instrument with one sample: a square wave of period 32 frames, looped forward over all
// `frames` frames, or unlooped when `looped` is false.
inline XmInstrument square_instrument(uint32_t frames = 256, bool looped = true) {
  XmSample sample;
  sample.frames.resize(frames);
  for (uint32_t i = 0; i < frames; ++i) sample.frames[i] = (i / 16) % 2 ? 12000 : -12000;
  sample.is_16bit = true;
  if (looped) {
    sample.loop_type = 1;
    sample.loop_length = frames;
  }
  XmInstrument instrument;
  instrument.samples.push_back(sample);
  return instrument;
}

// A module of `orders` order positions, one channel, patterns of the row counts given.
inline XmModule module_of_patterns(std::vector<uint16_t> row_counts, std::vector<uint8_t> orders,
                                   uint16_t speed = 6, uint16_t bpm = 125) {
  XmModule module;
  module.channels = 1;
  module.speed = speed;
  module.bpm = bpm;
  module.orders = orders;
  module.patterns.clear();
  for (uint16_t rows : row_counts) {
    XmPattern pattern;
    pattern.rows.assign(rows, std::vector<XmCell>(1));
    module.patterns.push_back(pattern);
  }
  return module;
}

struct LoadedPlayer {
  std::vector<uint8_t> bytes;
  std::unique_ptr<PlayerState> player = std::make_unique<PlayerState>();
  Sequencer& sequencer = player->sequencer;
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
      if (!run_due_tick(sequencer, player->no_loop != 0)) break;
      if (row_start) starts.push_back({song.order, song.row});
    }
    return starts;
  }

  // Renders `blocks` ring blocks; returns the left samples of the last one.
  void render(uint32_t blocks) {
    for (uint32_t b = 0; b < blocks; ++b) render_block(*player);
  }
  const int16_t* ring_block(uint32_t k) const { return player->ring_buffer + 2 * BLOCK_FRAMES * k; }
};
