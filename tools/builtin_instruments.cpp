#include "tools/builtin_instruments.h"

#include <cmath>

#include "module/song.h"
#include "tools/adpcm_encoder.h"
#include "tools/sample_synth.h"

namespace {

// Tones are built at the rate where C-4 plays a wave of one cycle's frames an octave or two up,
// so one cycle has enough frames for its partials.
constexpr uint32_t SHORT_CYCLE = 64;  // one octave up
constexpr uint32_t LONG_CYCLE = 128;  // two octaves up
constexpr int ONE_OCTAVE = 12;
constexpr int TWO_OCTAVES = 24;

XmInstrument single_sample(const char* name, XmSample sample) {
  XmInstrument instrument;
  instrument.name = name;
  sample.name = name;
  instrument.samples = {std::move(sample)};
  return instrument;
}

// A looped tone of whole cycles of `cycle_frames` frames each.
XmSample looped_tone(Frames frames, uint32_t cycle_frames, bool is_16bit, int relative_note) {
  XmSample sample;
  double rate = sample_rate_for(relative_note);
  sample.finetune = finetune_to_c4(rate / cycle_frames);
  sample.relative_note = static_cast<int8_t>(relative_note);
  sample.loop_type = LOOP_FORWARD;
  sample.loop_length = static_cast<uint32_t>(frames.size());
  sample.is_16bit = is_16bit;
  sample.frames = std::move(frames);
  return sample;
}

XmSample packed(const Frames& sound, int relative_note) {
  XmSample sample;
  AdpcmEncoding encoding = encode_adpcm(sound);
  sample.adpcm = true;
  sample.adpcm_table = encoding.table;
  sample.adpcm_nibbles = std::move(encoding.nibbles);
  sample.relative_note = static_cast<int8_t>(relative_note);
  return sample;
}

uint32_t frames_for(double seconds, double rate) {
  return static_cast<uint32_t>(rate * seconds);
}

XmInstrument kick() {
  constexpr double SECONDS = 0.24;
  double rate = sample_rate_for(ONE_OCTAVE);
  uint32_t frames = frames_for(SECONDS, rate);
  Frames body = pitch_drop(
      frames, rate, {.start_hz = 170.0, .end_hz = 46.0, .decay_seconds = 0.085, .amplitude = 0.97});
  // A few milliseconds of noise give the beater's click on small speakers.
  Frames click = decaying_noise(frames_for(0.01, rate), rate,
                                {.brightness = 0.5,
                                 .highpass = false,
                                 .decay_seconds = 0.002,
                                 .amplitude = 0.3,
                                 .seed = 0x0B0E7u});
  XmSample sample;
  sample.frames = mix(body, click);
  sample.relative_note = ONE_OCTAVE;
  return single_sample("kick", std::move(sample));
}

XmInstrument snare() {
  constexpr double SECONDS = 0.2;
  double rate = sample_rate_for(ONE_OCTAVE);
  uint32_t frames = frames_for(SECONDS, rate);
  Frames body =
      pitch_drop(frames, rate,
                 {.start_hz = 250.0, .end_hz = 185.0, .decay_seconds = 0.035, .amplitude = 0.55});
  Frames rattle = decaying_noise(frames, rate,
                                 {.brightness = 0.65,
                                  .highpass = false,
                                  .decay_seconds = 0.06,
                                  .amplitude = 0.9,
                                  .seed = 0x5EED1234u});
  XmSample sample = packed(mix(body, rattle), ONE_OCTAVE);
  sample.volume = 64;
  return single_sample("snare", std::move(sample));
}

XmInstrument hat() {
  constexpr double SECONDS = 0.08;
  double rate = sample_rate_for(TWO_OCTAVES);
  Frames hiss = decaying_noise(frames_for(SECONDS, rate), rate,
                               {.brightness = 0.35,
                                .highpass = true,
                                .decay_seconds = 0.02,
                                .amplitude = 0.95,
                                .seed = 0xC0FFEE01u});
  XmSample sample = packed(hiss, TWO_OCTAVES);
  sample.volume = 40;
  sample.panning = 164;
  return single_sample("hat", std::move(sample));
}

XmInstrument bass() {
  constexpr uint32_t HARMONICS = 16;
  XmInstrument instrument = single_sample(
      "bass", looped_tone(saw_cycle(LONG_CYCLE, HARMONICS, 0.9), LONG_CYCLE, true, TWO_OCTAVES));
  instrument.samples[0].volume = 46;
  // A pluck that settles and holds while the key is down.
  instrument.volume_envelope.points = {{0, 64}, {4, 46}, {24, 38}};
  instrument.volume_envelope.sustain = 1;
  instrument.volume_envelope.type = ENVELOPE_ON | ENVELOPE_SUSTAIN;
  instrument.fadeout = 1400;
  return instrument;
}

XmInstrument arp() {
  constexpr double DUTY = 0.25;
  XmInstrument instrument = single_sample(
      "arp", looped_tone(pulse_cycle(SHORT_CYCLE, DUTY, 0.6), SHORT_CYCLE, false, ONE_OCTAVE));
  instrument.samples[0].volume = 24;
  instrument.samples[0].panning = 92;
  instrument.volume_envelope.points = {{0, 64}, {4, 40}, {14, 26}, {40, 14}};
  instrument.volume_envelope.type = ENVELOPE_ON;
  return instrument;
}

XmInstrument pad() {
  constexpr uint32_t FRAMES = 4096;
  constexpr uint32_t LOOP_START = 512;
  const double FIFTH = std::exp2(7.0 / 12.0);  // seven semitones up
  double rate = sample_rate_for(ONE_OCTAVE);
  // Root and fifth: the arpeggio above says whether the chord is major or minor.
  Frames root =
      chorus_saws(FRAMES, rate, {.frequency = C4_HZ, .detune_cents = 8.0, .amplitude = 0.5});
  Frames fifth = chorus_saws(FRAMES, rate,
                             {.frequency = C4_HZ * FIFTH, .detune_cents = 8.0, .amplitude = 0.36});
  XmSample sample;
  sample.frames = mix(root, fifth);
  sample.is_16bit = true;
  sample.relative_note = ONE_OCTAVE;
  sample.loop_type = LOOP_PINGPONG;
  sample.loop_start = LOOP_START;
  sample.loop_length = FRAMES - LOOP_START;
  sample.volume = 46;
  XmInstrument instrument = single_sample("pad", std::move(sample));
  // Swell, settle and hold at the sustain point; after key-off the tail wavers in the loop
  // while the fadeout takes it away.
  instrument.volume_envelope.points = {{0, 0}, {12, 64}, {26, 42}, {40, 52}, {60, 30}};
  instrument.volume_envelope.sustain = 3;
  instrument.volume_envelope.loop_start = 2;
  instrument.volume_envelope.loop_end = 4;
  instrument.volume_envelope.type = ENVELOPE_ON | ENVELOPE_SUSTAIN | ENVELOPE_LOOP;
  // A slow drift from side to side, for ever.
  instrument.panning_envelope.points = {{0, 32}, {48, 16}, {144, 48}, {192, 32}};
  instrument.panning_envelope.loop_start = 0;
  instrument.panning_envelope.loop_end = 3;
  instrument.panning_envelope.type = ENVELOPE_ON | ENVELOPE_LOOP;
  instrument.fadeout = 500;
  return instrument;
}

// The lead's envelope: a bright attack that holds a little lower, and a quick fade after release.
void lead_envelope(XmInstrument& instrument) {
  instrument.volume_envelope.points = {{0, 64}, {6, 50}, {50, 40}};
  instrument.volume_envelope.sustain = 1;
  instrument.volume_envelope.type = ENVELOPE_ON | ENVELOPE_SUSTAIN;
  instrument.fadeout = 1600;
}

XmInstrument lead() {
  // Slow enough a sweep to hear the width move (a few times a second at the lead's pitches)
  // needs many cycles; short ones keep the sample small.
  constexpr uint32_t CYCLE = 32, CYCLES = 128;
  Frames sweep = pulse_sweep({.cycle_frames = CYCLE,
                              .cycles = CYCLES,
                              .harmonics = 12,
                              .narrowest = 0.15,
                              .widest = 0.5,
                              .amplitude = 0.9});
  XmInstrument instrument = single_sample("lead", looped_tone(std::move(sweep), CYCLE, false, 0));
  instrument.samples[0].volume = 52;
  lead_envelope(instrument);
  return instrument;
}

// The lead's repeats: a rounder pulse, so they sit behind it.
XmInstrument echo() {
  constexpr double DUTY = 0.4;
  XmInstrument instrument = single_sample(
      "echo", looped_tone(pulse_cycle(SHORT_CYCLE, DUTY, 0.55), SHORT_CYCLE, false, ONE_OCTAVE));
  instrument.samples[0].volume = 16;
  instrument.samples[0].panning = 190;
  lead_envelope(instrument);
  return instrument;
}

}  // namespace

std::vector<XmInstrument> compose_instruments() {
  return {kick(), snare(), hat(), bass(), arp(), pad(), lead(), echo()};
}
