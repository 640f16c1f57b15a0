// The tempo: the one piece of the song clock that the effects (F) need.
#pragma once

#include <cstdint>

#include "module/song.h"
#include "platform/wave_out.h"

// A tick lasts 2.5 / BPM seconds: 48000 x 2.5 frames divided by the BPM.
constexpr uint32_t TEMPO_FRAMES = OUTPUT_RATE * 5 / 2;

// Effect F: a parameter below it sets the speed, from it the tempo in BPM.
constexpr uint8_t FIRST_TEMPO = 0x20;

// frames_per_tick from a tempo in BPM at the song's output rate; BPM 0 counts as 1.
inline void set_tempo(Song& song, uint32_t bpm) {
  const uint32_t frames = output_rate_of(song) * 5 / 2;
  song.frames_per_tick = bpm != 0 ? frames / bpm : frames;
}
