#include "sequencer/effects.h"

namespace {

void no_tick_work(TickEffectContext&) {}

}  // namespace

const TickEffectHandler TICK_EFFECT_HANDLERS[LAST_TICK_EFFECT + 1] = {
    no_tick_work, no_tick_work, no_tick_work, no_tick_work, no_tick_work, no_tick_work,
    no_tick_work, no_tick_work, no_tick_work, no_tick_work, no_tick_work, no_tick_work,
    no_tick_work, no_tick_work, no_tick_work, no_tick_work, no_tick_work, no_tick_work,
    no_tick_work, no_tick_work, no_tick_work, no_tick_work, no_tick_work, no_tick_work,
    no_tick_work, no_tick_work, no_tick_work, no_tick_work, no_tick_work, no_tick_work,
};
