// The live player's status line: song time against the song's length, order and row, left
// and right level bars, the volume and whether it is paused.
#pragma once

#include <cstdint>
#include <string>

struct LiveView {
  uint32_t time_ms;   // song time heard
  bool total_known;   // false while the song's length is still being found
  uint32_t total_ms;  // the whole song, once through
  uint32_t order;
  uint32_t row;
  uint32_t levels;  // mean |left| << 16 | mean |right|, each 0..32768
  int volume;       // 1..64
  bool paused;
  uint32_t file_number = 1;  // which of the files on the command line (1-based)
  uint32_t file_count = 1;   // shown only when more than one
  std::string file_name;     // shown with the count
  uint32_t muted = 0;        // bit k: channel k + 1 is muted
};

constexpr int LEVEL_BAR_WIDTH = 16;

// One line without a newline, e.g.
// "  0:12.3 / 1:45.0  order 03 row 17  L [#####-----------] R [####------------]  vol 64",
// with "-:--.-" for a total not known yet; "2/5 song.xm" before it when several files play,
// "  muted 1,3-5" after it when channels are muted, then "  paused"
std::string format_live_line(const LiveView& view);

// Characters of a level bar that are lit for a mean level of 0..32768.
int level_bar_cells(uint32_t level);
