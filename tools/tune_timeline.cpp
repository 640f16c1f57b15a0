/*
 * Keeps the song as one flat, row-major array of cells that is filled in any order and copied out
 * as patterns at the end. Writes go through at(), so they all wrap alike.
 */
#include "tools/tune_timeline.h"

Timeline::Timeline(size_t rows, size_t channels, size_t loop_row)
    : rows_(rows), channels_(channels), loop_row_(loop_row), cells_(rows * channels) {}

XmCell& Timeline::at(size_t row, size_t channel) {
  // With 64 rows and loop row 16, row 66 becomes 16 + 2 % 48 = 18. The loop row must lie below the
  // row count, or the modulus is zero.
  if (row >= rows_) row = loop_row_ + (row - rows_) % (rows_ - loop_row_);
  return cells_[row * channels_ + channel];
}

void Timeline::play(size_t row, size_t channel, uint8_t note, uint8_t instrument, uint8_t volume) {
  XmCell& cell = at(row, channel);
  cell.note = note;
  cell.instrument = instrument;
  cell.volume = volume;
}

void Timeline::effect(size_t row, size_t channel, uint8_t effect, uint8_t parameter) {
  XmCell& cell = at(row, channel);
  cell.effect = effect;
  cell.parameter = parameter;
}

std::vector<XmPattern> Timeline::patterns(size_t pattern_rows) const {
  std::vector<XmPattern> out(rows_ / pattern_rows);
  for (size_t p = 0; p < out.size(); ++p) {
    out[p].rows.assign(pattern_rows, std::vector<XmCell>(channels_));
    for (size_t r = 0; r < pattern_rows; ++r) {
      for (size_t c = 0; c < channels_; ++c) {
        out[p].rows[r][c] = cells_[(p * pattern_rows + r) * channels_ + c];
      }
    }
  }
  return out;
}
