// The built-in tune written as one long grid of cells, by song row, then cut into patterns.
// Rows past the end wrap into the part the song repeats, so a note that rings over the end
// (an echo, a delayed note) lands where the song goes on after its jump back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "module/xm_writer.h"

constexpr uint8_t VOLUME_COLUMN_SET = 0x10;  // volume column: set volume 0..64 is 0x10 + v

constexpr uint8_t set_volume(uint8_t v) {
  return static_cast<uint8_t>(VOLUME_COLUMN_SET + v);
}

// The parameter of an Exy effect.
constexpr uint8_t extended(uint8_t command, uint8_t value) {
  return static_cast<uint8_t>(command << 4 | value);
}

// "A-4", "G#3": the pattern note (1 = C-0).
constexpr uint8_t note(std::string_view name) {
  constexpr std::array<int, 7> SEMITONE = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  constexpr int NOTES_PER_OCTAVE = 12;
  int semitone = SEMITONE[name[0] - 'A'] + (name[1] == '#' ? 1 : 0);
  int octave = name[2] - '0';
  return static_cast<uint8_t>(octave * NOTES_PER_OCTAVE + semitone + 1);
}

class Timeline {
 public:
  // `rows` song rows of `channels` channels; the song jumps back to row `loop_row` at the end.
  Timeline(size_t rows, size_t channels, size_t loop_row);

  XmCell& at(size_t row, size_t channel);
  void play(size_t row, size_t channel, uint8_t note, uint8_t instrument, uint8_t volume = 0);
  void effect(size_t row, size_t channel, uint8_t effect, uint8_t parameter);

  // Consecutive patterns of `pattern_rows` rows each; `rows` must be a multiple of it.
  std::vector<XmPattern> patterns(size_t pattern_rows) const;

 private:
  size_t rows_, channels_, loop_row_;
  std::vector<XmCell> cells_;
};
