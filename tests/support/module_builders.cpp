/*
 * Assembles XM modules in layers: frames become a sample, samples an instrument, and an instrument
 * or a set of row counts a module. Sample lists and instruments are taken by value and moved
 * inward, layer by layer. sounding_song joins both branches, adding an instrument and a note to a
 * patterned module.
 */
#include "tests/support/module_builders.h"

#include <utility>

#include "module/song.h"

XmSample sample_of(std::vector<int16_t> frames) {
  XmSample sample;
  sample.frames = std::move(frames);
  return sample;
}

XmSample square_sample(const SquareSample& shape) {
  std::vector<int16_t> frames(shape.frames);
  // Frames 0 to 15 get -level, 16 to 31 +level, and so on.
  for (uint32_t i = 0; i < shape.frames; ++i)
    frames[i] = (i / 16) % 2 ? shape.level : static_cast<int16_t>(-shape.level);
  XmSample sample = sample_of(std::move(frames));
  sample.is_16bit = shape.is_16bit;
  sample.loop_type = LOOP_FORWARD;
  sample.loop_start = shape.loop_start;
  // With 256 frames and a start of 64, zero gives 192; the start must not exceed the frame count,
  // or the unsigned subtraction wraps.
  sample.loop_length = shape.loop_length != 0 ? shape.loop_length : shape.frames - shape.loop_start;
  return sample;
}

XmInstrument instrument_of(std::vector<XmSample> samples) {
  XmInstrument instrument;
  instrument.samples = std::move(samples);
  return instrument;
}

XmInstrument square_instrument(const SquareSample& shape) {
  return instrument_of({square_sample(shape)});
}

XmModule module_with(XmInstrument instrument) {
  XmModule module;
  module.instruments.push_back(std::move(instrument));
  return module;
}

XmModule module_of_patterns(std::vector<uint16_t> row_counts, std::vector<uint8_t> orders,
                            uint16_t speed, uint16_t bpm, uint16_t channels) {
  XmModule module;
  module.channels = channels;
  module.speed = speed;
  module.bpm = bpm;
  module.orders = std::move(orders);
  // A default module already holds a pattern, which would shift the indexes that the orders refer
  // to.
  module.patterns.clear();
  for (uint16_t rows : row_counts) {
    XmPattern pattern;
    pattern.rows.assign(rows, std::vector<XmCell>(channels));
    module.patterns.push_back(pattern);
  }
  return module;
}

XmModule sounding_song(uint16_t rows, uint16_t speed, XmInstrument instrument, XmCell note) {
  XmModule module = module_of_patterns({rows}, {0}, speed);
  module.instruments.push_back(std::move(instrument));
  // Needs at least one row.
  module.patterns[0].at(0, 0) = note;
  return module;
}
