// Writes the small modules the XM fuzz target starts from into a folder: one per feature the
// engine has (every effect, envelopes, the sample formats and loops) and the modules that once
// made the player slow. Usage: xm_fuzz_seeds FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "module/effect_numbers.h"
#include "module/song.h"
#include "module/xm_writer.h"
#include "tests/support/module_builders.h"
#include "tests/support/temp_file.h"

namespace {

constexpr uint8_t NOTE_C4 = 49;
constexpr uint16_t MOST_ROWS = 65535;
constexpr uint16_t MOST_PACKED_BYTES = 65535;

XmModule with_tone(XmModule module) {
  module.instruments.push_back(square_instrument());
  module.patterns[0].at(0, 0) = FIRST_NOTE;
  return module;
}

// Every effect number with a middling parameter, one per row, over a held note.
XmModule every_effect() {
  XmModule module = with_tone(module_of_patterns({64}, {0}));
  module.channels = 2;
  for (uint8_t effect = 0; effect <= EFFECT_EXTRA_FINE_PORTAMENTO; ++effect)
    module.patterns[0].at(1 + effect, 0) = {0, 0, 0, effect, 0x32};
  for (uint8_t command = 0; command < 16; ++command)
    module.patterns[0].at(1 + command, 1) = {NOTE_C4, 1, 0, EFFECT_EXTENDED,
                                             static_cast<uint8_t>(command << 4 | 2)};
  return module;
}

// Every volume-column command, one per row.
XmModule every_volume_command() {
  XmModule module = with_tone(module_of_patterns({64}, {0}));
  for (uint8_t row = 0; row < 12; ++row)
    module.patterns[0].at(1 + row, 0) = {0, 0, static_cast<uint8_t>(0x10 + row * 0x10 + 3), 0, 0};
  return module;
}

// Speed 1 at the fastest effect tempo, pattern loops nested over three channels: a long
// flow for the song's length to follow.
XmModule nested_loops_at_speed_1() {
  XmModule module = module_of_patterns({64}, {0}, 1, 255);
  module.channels = 3;
  for (uint8_t channel = 0; channel < 3; ++channel) {
    const uint8_t start = static_cast<uint8_t>(channel * 8);
    module.patterns[0].at(start, channel) = {0, 0, 0, EFFECT_EXTENDED, 0x60};
    module.patterns[0].at(63 - start, channel) = {0, 0, 0, EFFECT_EXTENDED, 0x6F};
  }
  return module;
}

XmModule header_tempo_65535() {
  XmModule module = with_tone(module_of_patterns({64}, {0}, 1, 65535));
  return module;
}

// A pattern that declares the most rows and the most data, with the file ending at once.
XmModule most_rows_no_data() {
  XmModule module = module_of_patterns({1}, {0}, 1);
  module.patterns[0].row_count = MOST_ROWS;
  module.patterns[0].packed_size = MOST_PACKED_BYTES;
  module.patterns[0].raw_data = std::vector<uint8_t>{};
  return module;
}

// A ping-pong loop shorter than the step of a high note.
XmModule short_ping_pong_loop() {
  XmModule module = with_tone(module_of_patterns({16}, {0}));
  XmSample& sample = module.instruments[0].samples[0];
  sample.loop_type = 2;
  sample.loop_start = 10;
  sample.loop_length = 2;
  module.patterns[0].at(0, 0) = {NOTE_C4 + 36, 1, 0, 0, 0};
  return module;
}

XmModule jumps_breaks_and_delays() {
  XmModule module = with_tone(module_of_patterns({16, 8}, {0, 1, 0}));
  module.patterns[0].at(4, 0) = {0, 0, 0, EFFECT_EXTENDED, 0xE3};  // pattern delay
  module.patterns[0].at(8, 0) = {0, 0, 0, EFFECT_PATTERN_BREAK, 0x04};
  module.patterns[1].at(2, 0) = {0, 0, 0, EFFECT_SPEED_TEMPO, 0x20};
  module.patterns[1].at(6, 0) = {0, 0, 0, EFFECT_POSITION_JUMP, 0x02};
  module.restart = 1;
  return module;
}

// Envelopes with sustain and loop, fadeout, auto-vibrato, a key-off.
XmModule envelopes_and_key_off() {
  XmModule module = with_tone(module_of_patterns({32}, {0}));
  XmInstrument& instrument = module.instruments[0];
  instrument.volume_envelope = {{{0, 64}, {4, 20}, {8, 50}, {16, 0}}, {}, 1, 1, 2, 7};
  instrument.panning_envelope = {{{0, 0}, {6, 64}, {12, 32}}, {}, 1, 0, 2, 7};
  instrument.fadeout = 2000;
  instrument.vibrato_type = 1;
  instrument.vibrato_sweep = 4;
  instrument.vibrato_depth = 8;
  instrument.vibrato_rate = 16;
  module.patterns[0].at(12, 0) = {NOTE_KEY_OFF, 0, 0, 0, 0};
  return module;
}

// 8-bit, 16-bit and 4-bit packed samples, unlooped and looped both ways.
XmModule sample_formats() {
  XmModule module = module_of_patterns({16}, {0});
  module.channels = 4;
  XmInstrument instrument;
  XmSample plain;
  for (int i = 0; i < 64; ++i) plain.frames.push_back(static_cast<int16_t>((i % 8) * 4000 - 16000));
  XmSample wide = plain;
  wide.is_16bit = true;
  wide.loop_type = 1;
  wide.loop_start = 8;
  wide.loop_length = 40;
  XmSample packed;
  packed.adpcm = true;
  for (int i = 0; i < 16; ++i) packed.adpcm_table[i] = static_cast<int8_t>(i - 8);
  packed.adpcm_nibbles.assign(48, 3);
  packed.loop_type = 2;
  packed.loop_length = 32;
  instrument.samples = {plain, wide, packed};
  for (size_t note = 0; note < instrument.sample_map.size(); ++note)
    instrument.sample_map[note] = static_cast<uint8_t>(note % 3);
  module.instruments.push_back(instrument);
  module.patterns[0].at(0, 0) = {NOTE_C4, 1, 0, 0, 0};
  module.patterns[0].at(0, 1) = {NOTE_C4 + 1, 1, 0, 0, 0};
  module.patterns[0].at(0, 2) = {NOTE_C4 + 2, 1, 0, 0, 0};
  return module;
}

XmModule amiga_frequencies() {
  XmModule module = every_effect();
  module.flags = 0;
  return module;
}

struct Seed {
  const char* name;
  XmModule (*build)();
};

const Seed SEEDS[] = {
    {"every_effect", every_effect},
    {"every_volume_command", every_volume_command},
    {"nested_loops_at_speed_1", nested_loops_at_speed_1},
    {"header_tempo_65535", header_tempo_65535},
    {"most_rows_no_data", most_rows_no_data},
    {"short_ping_pong_loop", short_ping_pong_loop},
    {"jumps_breaks_and_delays", jumps_breaks_and_delays},
    {"envelopes_and_key_off", envelopes_and_key_off},
    {"sample_formats", sample_formats},
    {"amiga_frequencies", amiga_frequencies},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xm_fuzz_seeds FOLDER\n");
    return 2;
  }
  for (const Seed& seed : SEEDS) {
    const std::string path = std::string(argv[1]) + "/" + seed.name + ".xm";
    if (!write_file(path, write_xm(seed.build()))) {
      std::fprintf(stderr, "xm_fuzz_seeds: %s: cannot write\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
