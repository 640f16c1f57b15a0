// The one piece of the song clock that the effects need.
#pragma once

#include <cstdint>

#include "module/song.h"

constexpr uint32_t OUTPUT_RATE = 48000;
// A tick lasts 2.5 / BPM seconds: 48000 x 2.5 frames divided by the BPM.
constexpr uint32_t TEMPO_FRAMES = 120000;

// frames_per_tick from a tempo in BPM; BPM 0 counts as 1.
inline void set_tempo(Song& song, uint32_t bpm) {
  song.frames_per_tick = bpm != 0 ? TEMPO_FRAMES / bpm : TEMPO_FRAMES;
}
