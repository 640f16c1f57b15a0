// The record that holds a playing song's whole world.
#pragma once

#include "mixer/mixer.h"
#include "module/song.h"
#include "sequencer/channel.h"

// Everything the sequencer and the mixer work on for one playing song. The player holds one;
// tests make their own.
struct Sequencer {
  Song song;
  Channel channels[MAX_CHANNELS];
  Voice voices[VOICE_COUNT];
};
