// Where the text's lines start, indexed once, so that a paint hands the drawing call only the
// lines that can be seen (and a few around them) however long the text is.
#pragma once

#include <cstdint>
#include <vector>

// Every LINES_PER_MARK-th line's first byte: a paint walks at most that many lines it does not
// show on either side, and the index of a text of many short lines stays small.
constexpr int64_t LINES_PER_MARK = 32;

struct LineIndex {
  std::vector<uint32_t> marks;  // marks[k]: offset of line k * LINES_PER_MARK
  int64_t lines = 0;            // lines in the text, as the drawing call breaks them
  int32_t length = 0;           // bytes in the text
};

// The lines of `length` bytes of `text`, broken where the drawing call breaks them: at CR LF,
// a lone CR or a lone LF; a final line end adds no empty line.
LineIndex index_lines(const uint8_t* text, int32_t length);

// A run of whole lines: `length` bytes from offset `begin`, the first of them line `first_line`.
struct LineSpan {
  int32_t begin = 0;
  int32_t length = 0;
  int64_t first_line = 0;
};

// The lines a text drawn with its top edge at `top`, `line_height` pixels a line, shows between
// the rows `visible_top` and `visible_bottom` (exclusive), widened to the marks around them.
LineSpan visible_lines(const LineIndex& index, int64_t top, int32_t line_height,
                       int32_t visible_top, int32_t visible_bottom);
