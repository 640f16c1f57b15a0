// The two effect-handler tables, indexed by XM effect number, and what a handler sees.
#pragma once

#include <cstdint>

#include "sequencer/channel.h"

// What a row-start handler sees (tick 0 of a row).
struct RowEffectContext {
  Song& song;
  Channel& channel;
  const Cell& cell;
  uint8_t parameter;  // p
  uint8_t x;          // high nibble of p
  uint8_t y;          // low nibble of p
  const Instrument& instrument;
  const Sample& sample;  // the row's sample
  int8_t& finetune;      // the play's finetune of it, which E5x changes
  int32_t row_start_period;
  int32_t row_start_volume;
  int32_t row_start_panning;
  bool& jump_seen;  // set by B, read by D in later channels of the row
};

// What a tick handler sees (ticks 1 and later of a row).
struct TickEffectContext {
  Song& song;
  Channel& channel;
  const Cell& cell;
  uint8_t parameter;
  uint8_t x;
  uint8_t y;
  const Instrument& instrument;
  const Sample& sample;
  int8_t finetune;  // the play's finetune of the sample
};

using RowEffectHandler = void (*)(RowEffectContext& context);
using TickEffectHandler = void (*)(TickEffectContext& context);

constexpr uint8_t LAST_ROW_EFFECT = 0x21;   // row-start handlers exist for effects 1..0x21
constexpr uint8_t LAST_TICK_EFFECT = 0x1D;  // tick handlers exist for effects 0..0x1D

// Entry e - 1 handles effect e at tick 0. Every entry is filled.
extern const RowEffectHandler ROW_EFFECT_HANDLERS[LAST_ROW_EFFECT];
// Entry e handles effect e at every later tick. Every entry is filled.
extern const TickEffectHandler TICK_EFFECT_HANDLERS[LAST_TICK_EFFECT + 1];
