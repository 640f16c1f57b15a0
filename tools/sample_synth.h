// Sound generators for the instruments we compose: single-cycle waves for looped tones and
// decaying one-shots for drums, as 16-bit frames.
#pragma once

#include <cstdint>
#include <vector>

using Frames = std::vector<int16_t>;

constexpr double C4_HZ = 261.6255653;  // middle C, equal temperament from A-4 = 440 Hz

// Rate at which a sample plays for the note C-4 when its relative note is `relative_note`.
double sample_rate_for(int relative_note);
// Finetune (1/128 semitone) that brings a wave whose pitch at C-4 is `frequency` to C-4.
int8_t finetune_to_c4(double frequency);

// One cycle of `frames` frames of a band-limited sawtooth with `harmonics` partials.
Frames saw_cycle(uint32_t frames, uint32_t harmonics, double amplitude);
// One cycle of a pulse wave, high for `duty` of the cycle (0..1), averaging zero.
Frames pulse_cycle(uint32_t frames, double duty, double amplitude);
// Pulse-width modulation: `cycles` cycles of a band-limited pulse (two saws a duty apart, so
// the width moves smoothly and not in whole frames) whose duty swings from `narrowest` to
// `widest` and back once over them; the run loops without a seam. Peak `amplitude`.
struct PulseSweep {
  uint32_t cycle_frames;
  uint32_t cycles;
  uint32_t harmonics;
  double narrowest;  // duty, 0..1
  double widest;
  double amplitude;  // 0..1
};
Frames pulse_sweep(const PulseSweep& sweep);
// Three band-limited saws around one pitch, slightly detuned.
struct Chorus {
  double frequency;     // Hz
  double detune_cents;  // either side of `frequency`
  double amplitude;     // 0..1
};
Frames chorus_saws(uint32_t frames, double rate, const Chorus& chorus);

// A sine whose pitch falls quickly from one frequency to another while it decays.
struct PitchDrop {
  double start_hz;
  double end_hz;
  double decay_seconds;  // time constant of the exponential decay
  double amplitude;      // 0..1
};
Frames pitch_drop(uint32_t frames, double rate, const PitchDrop& drop);

// White noise through a one-pole filter, with an exponential decay. Deterministic per seed.
struct NoiseBurst {
  double brightness;  // 0..1: 1 passes everything, small values keep only the lows
  bool highpass;      // keep what the filter takes away instead
  double decay_seconds;
  double amplitude;  // 0..1
  uint32_t seed;     // not 0
};
Frames decaying_noise(uint32_t frames, double rate, const NoiseBurst& burst);
// a + b, frame by frame, saturated; the result is as long as the longer.
Frames mix(const Frames& a, const Frames& b);
