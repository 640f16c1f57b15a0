// The record that holds a playing song's whole world.
#pragma once

#include "mixer/mixer.h"
#include "module/song.h"
#include "sequencer/channel.h"

// Everything the sequencer and the mixer change for one playing song; the module it plays is
// read through song.module and never written. The player holds one; tests make their own.
struct Sequencer {
  Song song;
  Channel channels[MAX_CHANNELS];
  Voice voices[VOICE_COUNT];
  int8_t finetunes[SAMPLE_SLOTS];  // each sample's finetune in this play, by Sample::slot
};

// The play's finetune of `sample`, which E5x may change.
inline int8_t& finetune_of(Sequencer& sequencer, const Sample& sample) {
  return sequencer.finetunes[sample.slot < SAMPLE_SLOTS ? sample.slot : 0];
}

// Every sample's finetune as loaded, empty_sample's included.
void reset_finetunes(Sequencer& sequencer);
