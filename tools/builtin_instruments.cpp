#include "tools/builtin_instruments.h"

#include "tools/adpcm_encoder.h"
#include "tools/sample_synth.h"

namespace {

constexpr uint8_t LOOP_FORWARD_TYPE = 1;
constexpr uint8_t LOOP_PINGPONG_TYPE = 2;
constexpr uint8_t ENVELOPE_ON_BIT = 1;
constexpr uint8_t ENVELOPE_SUSTAIN_BIT = 2;
constexpr uint8_t ENVELOPE_LOOP_BIT = 4;

// Tones are built at the rate where C-4 plays a wave of WAVE_CYCLE frames an octave or two up,
// so one cycle has enough frames for its partials.
constexpr uint32_t SHORT_CYCLE = 64;  // 8-bit waves, one octave up
constexpr uint32_t LONG_CYCLE = 128;  // 16-bit waves, two octaves up
constexpr int ONE_OCTAVE = 12;
constexpr int TWO_OCTAVES = 24;

XmInstrument single_sample(const char* name, XmSample sample) {
  XmInstrument instrument;
  instrument.name = name;
  sample.name = name;
  instrument.samples = {std::move(sample)};
  return instrument;
}

XmSample looped_cycle(Frames cycle, bool is_16bit, int relative_note) {
  XmSample sample;
  double rate = sample_rate_for(relative_note);
  sample.finetune = finetune_to_c4(rate / cycle.size());
  sample.relative_note = static_cast<int8_t>(relative_note);
  sample.loop_type = LOOP_FORWARD_TYPE;
  sample.loop_length = static_cast<uint32_t>(cycle.size());
  sample.is_16bit = is_16bit;
  sample.frames = std::move(cycle);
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

XmInstrument kick() {
  constexpr double SECONDS = 0.32;
  double rate = sample_rate_for(ONE_OCTAVE);
  XmSample sample;
  sample.frames =
      pitch_drop(static_cast<uint32_t>(rate * SECONDS), rate,
                 {.start_hz = 160.0, .end_hz = 48.0, .decay_seconds = 0.09, .amplitude = 0.95});
  sample.relative_note = ONE_OCTAVE;
  return single_sample("kick", std::move(sample));
}

XmInstrument snare() {
  constexpr double SECONDS = 0.22;
  double rate = sample_rate_for(ONE_OCTAVE);
  auto frames = static_cast<uint32_t>(rate * SECONDS);
  Frames body = pitch_drop(
      frames, rate, {.start_hz = 240.0, .end_hz = 180.0, .decay_seconds = 0.04, .amplitude = 0.5});
  Frames rattle = decaying_noise(frames, rate,
                                 {.brightness = 0.6,
                                  .highpass = false,
                                  .decay_seconds = 0.07,
                                  .amplitude = 0.7,
                                  .seed = 0x5EED1234u});
  XmSample sample = packed(mix(body, rattle), ONE_OCTAVE);
  sample.volume = 48;
  return single_sample("snare", std::move(sample));
}

XmInstrument hat() {
  constexpr double SECONDS = 0.07;
  double rate = sample_rate_for(TWO_OCTAVES);
  Frames hiss = decaying_noise(static_cast<uint32_t>(rate * SECONDS), rate,
                               {.brightness = 0.35,
                                .highpass = true,
                                .decay_seconds = 0.018,
                                .amplitude = 0.8,
                                .seed = 0xC0FFEE01u});
  XmSample sample = packed(hiss, TWO_OCTAVES);
  sample.volume = 30;
  sample.panning = 176;
  return single_sample("hat", std::move(sample));
}

XmInstrument bass() {
  constexpr uint32_t HARMONICS = 9;
  XmInstrument instrument =
      single_sample("bass", looped_cycle(saw_cycle(LONG_CYCLE, HARMONICS, 0.8), true, TWO_OCTAVES));
  instrument.samples[0].volume = 50;
  instrument.volume_envelope.points = {{0, 64}, {8, 44}, {30, 36}};
  instrument.volume_envelope.sustain = 1;
  instrument.volume_envelope.type = ENVELOPE_ON_BIT | ENVELOPE_SUSTAIN_BIT;
  instrument.fadeout = 1400;
  return instrument;
}

XmInstrument pad() {
  constexpr uint32_t FRAMES = 16384;
  constexpr uint32_t LOOP_START = 1024;
  double rate = sample_rate_for(TWO_OCTAVES);
  XmSample sample;
  sample.frames =
      chorus_saws(FRAMES, rate, {.frequency = C4_HZ, .detune_cents = 9.0, .amplitude = 0.7});
  sample.is_16bit = true;
  sample.relative_note = TWO_OCTAVES;
  sample.loop_type = LOOP_PINGPONG_TYPE;
  sample.loop_start = LOOP_START;
  sample.loop_length = FRAMES - LOOP_START;
  sample.volume = 34;
  XmInstrument instrument = single_sample("pad", std::move(sample));
  // Swell, settle and hold at the sustain point; after key-off the tail wavers in the loop
  // while the fadeout takes it away.
  instrument.volume_envelope.points = {{0, 0}, {10, 64}, {24, 40}, {40, 52}, {62, 30}};
  instrument.volume_envelope.sustain = 3;
  instrument.volume_envelope.loop_start = 2;
  instrument.volume_envelope.loop_end = 4;
  instrument.volume_envelope.type = ENVELOPE_ON_BIT | ENVELOPE_SUSTAIN_BIT | ENVELOPE_LOOP_BIT;
  // A slow drift from side to side, for ever.
  instrument.panning_envelope.points = {{0, 32}, {48, 14}, {144, 50}, {192, 32}};
  instrument.panning_envelope.loop_start = 0;
  instrument.panning_envelope.loop_end = 3;
  instrument.panning_envelope.type = ENVELOPE_ON_BIT | ENVELOPE_LOOP_BIT;
  instrument.fadeout = 500;
  return instrument;
}

XmInstrument lead() {
  constexpr double DUTY = 0.3;
  XmInstrument instrument =
      single_sample("lead", looped_cycle(pulse_cycle(SHORT_CYCLE, DUTY, 0.6), false, ONE_OCTAVE));
  instrument.samples[0].volume = 40;
  instrument.volume_envelope.points = {{0, 64}, {6, 52}, {60, 40}};
  instrument.volume_envelope.sustain = 1;
  instrument.volume_envelope.type = ENVELOPE_ON_BIT | ENVELOPE_SUSTAIN_BIT;
  instrument.fadeout = 2400;
  // A gentle vibrato that grows in after the attack.
  instrument.vibrato_type = 0;
  instrument.vibrato_sweep = 48;
  instrument.vibrato_depth = 3;
  instrument.vibrato_rate = 24;
  return instrument;
}

XmInstrument arp() {
  constexpr double DUTY = 0.125;
  XmInstrument instrument =
      single_sample("arp", looped_cycle(pulse_cycle(SHORT_CYCLE, DUTY, 0.5), false, ONE_OCTAVE));
  instrument.samples[0].volume = 26;
  instrument.samples[0].panning = 88;
  instrument.volume_envelope.points = {{0, 64}, {5, 34}, {16, 12}, {40, 0}};
  instrument.volume_envelope.type = ENVELOPE_ON_BIT;
  return instrument;
}

}  // namespace

std::vector<XmInstrument> compose_instruments() {
  return {kick(), snare(), hat(), bass(), pad(), lead(), arp()};
}
