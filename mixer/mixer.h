// The voice mixer: 64 voices with linear interpolation, 139-frame volume ramps and loops.
#pragma once

#include <cstdint>

#include "module/song.h"

constexpr uint32_t VOICE_COUNT = 64;
constexpr int32_t RAMP_FRAMES = 139;

struct Voice {
  uint32_t index;              // own number 0..63; the partner is index +/- 32
  int32_t volume;              // final volume (full channel volume gives 128); not read here
  int32_t panning;             // final panning 0..255; not read here
  uint32_t start_offset;       // frame at which the next note on this voice starts
  int32_t right_target;        // level the right side is heading for (255 = full scale)
  int32_t left_target;         // level the left side is heading for
  uint32_t position;           // integer part of the play position, a frame index into data
  uint64_t step;               // advance per output frame, unsigned 32.32 fixed point
  int32_t ramp_right_target;   // right_target the running ramp was planned for
  int32_t ramp_left_target;    // left_target the running ramp was planned for
  float ramp_right_increment;  // right volume factor change per frame during the ramp
  float ramp_left_increment;
  const Sample* sample;        // null = idle
  uint32_t position_fraction;  // fraction of the play position, units of 2^-32 frame
  uint32_t direction;          // 0 forward, 1 backward (ping-pong only)
  int32_t right_level;         // current right level, integer
  int32_t left_level;
  int32_t ramp_remaining;  // frames left in the running ramp; 0 = not ramping
};

// One output frame of the float mix buffer.
struct MixFrame {
  float left;
  float right;
};

// Adds the next `frames` (1..1024) output frames of all 64 voices, voice 0 first, into
// `chunk`, which the caller has cleared, and advances every voice by that many frames.
void mix_voices(Voice (&voices)[VOICE_COUNT], MixFrame* chunk, uint32_t frames);

// What mix_voices does to the voices over `frames` (1..1024) frames, bit for bit, without
// mixing them: for moving a play on without its sound.
void advance_voices(Voice (&voices)[VOICE_COUNT], uint32_t frames);
