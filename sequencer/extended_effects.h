// The extended effects E0..EF, one sub-table for tick 0 and one for the later ticks, indexed
// by the parameter's high nibble. Effect E's handlers in the main tables dispatch here.
#pragma once

#include <cstddef>

#include "sequencer/effects.h"

constexpr size_t EXTENDED_EFFECT_COUNT = 16;

// Entry x handles Exy at tick 0. Every entry is filled.
extern const RowEffectHandler EXTENDED_ROW_HANDLERS[EXTENDED_EFFECT_COUNT];
// Entry x handles Exy at every later tick. Every entry is filled.
extern const TickEffectHandler EXTENDED_TICK_HANDLERS[EXTENDED_EFFECT_COUNT];
