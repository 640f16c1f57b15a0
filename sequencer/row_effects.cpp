#include "sequencer/effects.h"

namespace {

void no_row_work(RowEffectContext&) {}

}  // namespace

const RowEffectHandler ROW_EFFECT_HANDLERS[LAST_ROW_EFFECT] = {
    no_row_work, no_row_work, no_row_work, no_row_work, no_row_work, no_row_work, no_row_work,
    no_row_work, no_row_work, no_row_work, no_row_work, no_row_work, no_row_work, no_row_work,
    no_row_work, no_row_work, no_row_work, no_row_work, no_row_work, no_row_work, no_row_work,
    no_row_work, no_row_work, no_row_work, no_row_work, no_row_work, no_row_work, no_row_work,
    no_row_work, no_row_work, no_row_work, no_row_work, no_row_work,
};
