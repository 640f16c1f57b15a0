// A module built with the XM writer, loaded into a Sequencer of its own and played tick by
// tick through the real row processing, per-tick processing and song clock, without mixing;
// for the tests of effects that need whole songs.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/song_clock.h"
#include "module/xm_loader.h"
#include "module/xm_writer.h"
#include "platform/heap.h"
#include "player/load_song.h"
#include "player/prepare_playback.h"
#include "player/sources.h"
#include "sequencer/sequencer.h"

struct SongBench {
  std::vector<uint8_t> bytes;
  Heap* heap = heap_create(MAX_HEAP_BYTES);
  std::unique_ptr<Sequencer> sequencer = std::make_unique<Sequencer>();
  Module module{};
  Song& song = sequencer->song;
  bool loaded = false;

  explicit SongBench(const XmModule& module) : SongBench(write_xm(module)) {}
  explicit SongBench(std::vector<uint8_t> file) : bytes(std::move(file)) {
    LoadError error{};
    loaded =
        load_song(this->module, heap, bytes.data(), bytes.size(), PLAY_FROM_MEMORY, &error) != 0;
    song = song_of(this->module);
    if (loaded) start_sequencer(*sequencer);
  }
  ~SongBench() { heap_destroy(heap); }
  SongBench(const SongBench&) = delete;
  SongBench& operator=(const SongBench&) = delete;

  Channel& channel(uint32_t k = 0) { return sequencer->channels[k]; }
  Voice& voice(uint32_t index) { return sequencer->voices[index]; }

  // Runs the next due tick (a row start when the row's ticks are used up).
  void tick() { run_due_tick(*sequencer, false); }
  void ticks(int32_t count) {
    for (int32_t i = 0; i < count; ++i) tick();
  }
  // Runs ticks until the next row start is due, so that the row just begun is complete.
  void finish_row() {
    do tick();
    while (song.tick != 0);
  }
};
