// A song, a few channels and one instrument and sample, for calling effect handlers straight
// from their tables with the context that row or tick processing would build.
#pragma once

#include <cstdint>
#include <memory>

#include "module/effect_numbers.h"
#include "sequencer/effects.h"
#include "sequencer/nibbles.h"
#include "sequencer/row_processing.h"
#include "sequencer/sequencer.h"

struct EffectBench {
  Module module{};
  std::unique_ptr<Sequencer> sequencer = std::make_unique<Sequencer>();
  Song& song = sequencer->song;
  Cell cell{};
  Instrument instrument{};
  Sample sample{};
  int8_t finetune = 0;  // the play's finetune of `sample`, which E5x sets
  bool jump_seen = false;
  int32_t row_start_period = 0;
  int32_t row_start_volume = 0;
  int32_t row_start_panning = 0;

  EffectBench() {
    for (uint32_t k = 0; k < MAX_CHANNELS; ++k) {
      sequencer->channels[k].voice = &sequencer->voices[k];
      sequencer->voices[k].index = k;
      sequencer->voices[k + MAX_CHANNELS].index = k + MAX_CHANNELS;
    }
    song.module = &module;
    module.song_length = 8;
    song.speed = 6;
    song.global_volume = 64;
    song.next_order = -1;
    song.next_row = -1;
  }

  Channel& channel(uint32_t k = 0) { return sequencer->channels[k]; }

  // Effect 1..0x21 at tick 0.
  void row(uint8_t effect, uint8_t parameter, uint32_t k = 0) {
    cell.effect = effect;
    cell.parameter = parameter;
    run_row_effect(song, channel(k), cell, instrument, sample, finetune, row_start_period,
                   row_start_volume, row_start_panning, jump_seen);
  }

  // Effect 0..0x1D at a later tick.
  void tick(uint8_t effect, uint8_t parameter, int32_t tick, uint32_t k = 0) {
    cell.effect = effect;
    cell.parameter = parameter;
    song.tick = tick;
    TickEffectContext context{
        song,       channel(k), cell,    parameter, high_nibble(parameter), low_nibble(parameter),
        instrument, sample,     finetune};
    TICK_EFFECT_HANDLERS[effect](context);
  }
};
