/*
 * Splits a text into lines once, then finds the bytes a paint needs. index_lines stores an offset
 * for every 32nd line only, so visible_lines turns pixel rows into line numbers and widens those
 * to the nearest marks.
 */
#include "viewer/line_index.h"

#include <algorithm>

namespace {

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;

// Rounds down for a positive divisor, where plain division rounds towards zero: -1 by 13 gives -1,
// not 0.
int64_t floor_div(int64_t value, int64_t divisor) {
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

}  // namespace

LineIndex index_lines(const uint8_t* text, int32_t length) {
  LineIndex index;
  index.length = text != nullptr ? std::max(length, 0) : 0;
  int32_t at = 0;
  while (at < index.length) {
    if (index.lines % LINES_PER_MARK == 0) index.marks.push_back(static_cast<uint32_t>(at));
    ++index.lines;
    while (at < index.length && text[at] != CR && text[at] != LF) ++at;
    if (at < index.length) {
      if (text[at] == CR && at + 1 < index.length && text[at + 1] == LF) ++at;
      ++at;
    }
  }
  return index;
}

LineSpan visible_lines(const LineIndex& index, int64_t top, int32_t line_height,
                       int32_t visible_top, int32_t visible_bottom) {
  if (index.lines == 0 || line_height <= 0 || visible_bottom <= visible_top) return {};
  const int64_t first =
      std::clamp<int64_t>(floor_div(visible_top - top, line_height), 0, index.lines);
  // One past the last line reached: with top 0 and height 13, rows 0 to 26 give 25 / 13 + 1 = 2.
  const int64_t last =
      std::clamp<int64_t>(floor_div(visible_bottom - top - 1, line_height) + 1, 0, index.lines);
  if (first >= last) return {};
  const auto first_mark = static_cast<size_t>(first / LINES_PER_MARK);
  const auto end_mark = static_cast<size_t>((last + LINES_PER_MARK - 1) / LINES_PER_MARK);
  const int32_t begin = static_cast<int32_t>(index.marks[first_mark]);
  const int32_t end =
      end_mark < index.marks.size() ? static_cast<int32_t>(index.marks[end_mark]) : index.length;
  return LineSpan{begin, end - begin, static_cast<int64_t>(first_mark) * LINES_PER_MARK};
}
