// Vibrato, tremolo, tremor, arpeggio and tone portamento: the per-tick generators behind the
// continuous pitch and volume effects.
#pragma once

#include "sequencer/channel.h"

// period_offset from the vibrato at its current phase; sets UPDATE_FREQUENCY.
void vibrato_step(Channel& channel);
// Moves the vibrato phase on by vibrato_speed.
void vibrato_advance(Channel& channel);
// volume_offset from the tremolo, then moves its phase on; sets UPDATE_VOLUME.
void tremolo_step(Channel& channel);
// Opens or closes the tremor gate and counts on; sets UPDATE_VOLUME.
void tremor_step(Channel& channel);
// period_offset for this tick of the arpeggio with nibbles x and y; sets UPDATE_FREQUENCY.
void arpeggio_step(const Song& song, Channel& channel, int32_t finetune, uint8_t x, uint8_t y);
// Slides period towards portamento_target; sets UPDATE_FREQUENCY.
void tone_portamento_step(Channel& channel);
