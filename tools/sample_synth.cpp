#include "tools/sample_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The rate of a sample at C-4 with relative note 0 and finetune 0, in a linear-frequency module.
constexpr double C4_SAMPLE_RATE = 8363.0;
constexpr double SEMITONES_PER_OCTAVE = 12.0;
constexpr double FINETUNE_STEPS_PER_SEMITONE = 128.0;
constexpr double CENTS_PER_OCTAVE = 1200.0;
constexpr double FULL_SCALE = 32767.0;
constexpr double TWO_PI = 2.0 * std::numbers::pi;

int16_t to_frame(double value) {
  return static_cast<int16_t>(std::lrint(std::clamp(value, -1.0, 1.0) * FULL_SCALE));
}

// Sum of the first `harmonics` partials of a sawtooth at `phase` (cycles), peak about 1.
double saw_partials(double phase, uint32_t harmonics) {
  constexpr double SAW_PEAK = 1.7;  // the partial sum overshoots 1 near the edge (Gibbs)
  double sum = 0.0;
  for (uint32_t k = 1; k <= harmonics; ++k) sum += std::sin(TWO_PI * k * phase) / k;
  return sum / SAW_PEAK;
}

// xorshift32: the same noise on every machine and every run.
struct NoiseSource {
  uint32_t state;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / UINT32_MAX * 2.0 - 1.0;
  }
};

}  // namespace

double sample_rate_for(int relative_note) {
  return C4_SAMPLE_RATE * std::exp2(relative_note / SEMITONES_PER_OCTAVE);
}

int8_t finetune_to_c4(double frequency) {
  double steps = std::log2(C4_HZ / frequency) * SEMITONES_PER_OCTAVE * FINETUNE_STEPS_PER_SEMITONE;
  return static_cast<int8_t>(std::clamp(std::lrint(steps), -128L, 127L));
}

Frames saw_cycle(uint32_t frames, uint32_t harmonics, double amplitude) {
  Frames out(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    out[i] = to_frame(amplitude * saw_partials(static_cast<double>(i) / frames, harmonics));
  }
  return out;
}

Frames pulse_cycle(uint32_t frames, double duty, double amplitude) {
  Frames out(frames);
  auto high = static_cast<uint32_t>(std::lrint(frames * duty));
  // Levels chosen so the cycle averages to zero: a pulse with a DC offset would shift the whole
  // mix off centre. The swing from low to high stays 2 x amplitude.
  double high_level = 2.0 * amplitude * (1.0 - duty), low_level = -2.0 * amplitude * duty;
  for (uint32_t i = 0; i < frames; ++i) out[i] = to_frame(i < high ? high_level : low_level);
  return out;
}

Frames pulse_sweep(const PulseSweep& sweep) {
  const size_t frames = size_t{sweep.cycle_frames} * sweep.cycles;
  std::vector<double> wave(frames);
  double peak = 0.0;
  for (size_t i = 0; i < frames; ++i) {
    // A raised cosine over the run: narrowest at its start and again at its end.
    double swing = 0.5 - 0.5 * std::cos(TWO_PI * static_cast<double>(i) / frames);
    double duty = sweep.narrowest + (sweep.widest - sweep.narrowest) * swing;
    double phase = static_cast<double>(i) / sweep.cycle_frames;
    // The difference of two saws is a pulse, and it averages zero whatever the duty.
    wave[i] = saw_partials(phase, sweep.harmonics) - saw_partials(phase - duty, sweep.harmonics);
    peak = std::max(peak, std::abs(wave[i]));
  }
  Frames out(frames);
  for (size_t i = 0; i < frames; ++i) out[i] = to_frame(sweep.amplitude * wave[i] / peak);
  return out;
}

Frames chorus_saws(uint32_t frames, double rate, const Chorus& chorus) {
  constexpr uint32_t HARMONICS = 12;
  constexpr double VOICES = 3.0;
  const double ratios[] = {1.0, std::exp2(chorus.detune_cents / CENTS_PER_OCTAVE),
                           std::exp2(-chorus.detune_cents / CENTS_PER_OCTAVE)};
  Frames out(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    double t = i / rate, sum = 0.0;
    for (double ratio : ratios) sum += saw_partials(chorus.frequency * ratio * t, HARMONICS);
    out[i] = to_frame(chorus.amplitude * sum / VOICES);
  }
  return out;
}

Frames pitch_drop(uint32_t frames, double rate, const PitchDrop& drop) {
  constexpr double DROP_SECONDS = 0.04;  // time constant of the pitch fall
  Frames out(frames);
  double phase = 0.0;
  for (uint32_t i = 0; i < frames; ++i) {
    double t = i / rate;
    double hz = drop.end_hz + (drop.start_hz - drop.end_hz) * std::exp(-t / DROP_SECONDS);
    phase += hz / rate;
    out[i] =
        to_frame(drop.amplitude * std::exp(-t / drop.decay_seconds) * std::sin(TWO_PI * phase));
  }
  return out;
}

Frames decaying_noise(uint32_t frames, double rate, const NoiseBurst& burst) {
  NoiseSource noise{burst.seed};
  Frames out(frames);
  double low = 0.0;
  for (uint32_t i = 0; i < frames; ++i) {
    double white = noise.next();
    low += burst.brightness * (white - low);
    double value = burst.highpass ? white - low : low;
    out[i] = to_frame(burst.amplitude * std::exp(-(i / rate) / burst.decay_seconds) * value);
  }
  return out;
}

Frames mix(const Frames& a, const Frames& b) {
  Frames out(std::max(a.size(), b.size()));
  for (size_t i = 0; i < out.size(); ++i) {
    int32_t sum = (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum, INT16_MIN, INT16_MAX));
  }
  return out;
}
