// The last step of every channel's tick: channel state into voice volume, panning and pitch.
#pragma once

#include <cstdint>

#include "sequencer/channel.h"

// Auto-vibrato, note start on the voice pair, volume and panning targets, stop, and the step.
void update_voice(const Song& song, Channel& channel, const Sample& sample,
                  const Instrument& instrument);

// Period of a 0-based note (48 = C-4; -1..254 allowed) in the song's frequency mode, for a
// sample of `finetune` (1/128 semitone).
int32_t period_of_note(const Song& song, int32_t note, int32_t finetune);

// The finetuned Amiga period of a 0-based note.
int32_t amiga_period(int32_t note, int32_t finetune);

// The voice's side levels from its final volume and panning, as the voice update sets them.
void set_targets(Voice& voice);
