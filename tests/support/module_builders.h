// Small modules for the XM writer, as the tests of every folder build them: square-wave
// samples, an instrument of given samples, one-channel songs of given patterns, and a song
// whose note sounds from its first row.
#pragma once

#include <cstdint>
#include <vector>

#include "module/xm_writer.h"

// C-4 (pattern note 49) played with instrument 1.
constexpr XmCell FIRST_NOTE{49, 1, 0, 0, 0};

// A square wave of period 32 frames between -level and +level, looped forward from
// loop_start over loop_length frames (0: up to the end).
struct SquareSample {
  uint32_t frames = 256;
  int16_t level = 12000;
  bool is_16bit = true;  // else the writer keeps each value's high byte
  uint32_t loop_start = 0;
  uint32_t loop_length = 0;
};

// A sample of these frames; every other field keeps the writer's default.
XmSample sample_of(std::vector<int16_t> frames);
XmSample square_sample(const SquareSample& shape = {});

// An instrument whose samples are these; its sample map sends every note to the first.
XmInstrument instrument_of(std::vector<XmSample> samples);
XmInstrument square_instrument(const SquareSample& shape = {});

// A module of the writer's defaults whose only instrument is `instrument`.
XmModule module_with(XmInstrument instrument);

// A module without instruments: `channels` channels, empty patterns of the row counts given,
// played in `orders`.
XmModule module_of_patterns(std::vector<uint16_t> row_counts, std::vector<uint8_t> orders,
                            uint16_t speed = 6, uint16_t bpm = 125, uint16_t channels = 1);

// One channel, one pattern of `rows` rows at `speed` ticks a row and 125 BPM, played once
// through; instrument 1 is `instrument`, and `note` is the first row's cell.
XmModule sounding_song(uint16_t rows, uint16_t speed, XmInstrument instrument = square_instrument(),
                       XmCell note = FIRST_NOTE);
