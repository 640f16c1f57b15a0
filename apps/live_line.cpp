/*
 * Turns a snapshot of the player's state into one line of text. format_live_line joins the pieces
 * built by the helpers and adds the file, mute and pause parts only when they apply; it writes
 * nothing itself and keeps no state between calls.
 */
#include "apps/live_line.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t MS_PER_MINUTE = 60000;
constexpr uint32_t MS_PER_SECOND = 1000;
constexpr uint32_t MS_PER_TENTH = 100;
constexpr uint32_t LEVEL_SHIFT = 16;
constexpr uint32_t LEVEL_MASK = 0xFFFF;
// Music averages far below full scale; a bar that reaches its end at a mean of a quarter of
// full scale shows quiet and loud passages apart.
constexpr double LEVEL_FULL_BAR = 8192.0;
constexpr const char* UNKNOWN_TOTAL = "-:--.-";

// Cuts to tenths without rounding, and minutes run on past 59: 72399 ms gives 1:12.3 and 3600000
// ms gives 60:00.0.
std::string clock_text(uint32_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%u:%02u.%u", ms / MS_PER_MINUTE,
                ms % MS_PER_MINUTE / MS_PER_SECOND, ms % MS_PER_SECOND / MS_PER_TENTH);
  return text;
}

std::string bar(uint32_t level) {
  // At most LEVEL_BAR_WIDTH, which keeps the writes below inside the string.
  int lit = level_bar_cells(level);
  std::string text(LEVEL_BAR_WIDTH, '-');
  for (int i = 0; i < lit; ++i) text[i] = '#';
  return "[" + text + "]";
}

// Channel numbers as a list with ranges: "1,3-5".
std::string channel_list(uint32_t channels) {
  std::string text;
  for (uint32_t first = 0; first < 32; ++first) {
    if (!(channels >> first & 1)) continue;
    // Extends the run to its last set bit, then goes on behind it. Mask 0x1D has bits 0, 2, 3 and
    // 4 and gives "1,3-5". Testing last + 1 < 32 first avoids a shift by 32, which is undefined.
    uint32_t last = first;
    while (last + 1 < 32 && (channels >> (last + 1) & 1)) ++last;
    if (!text.empty()) text += ",";
    text += std::to_string(first + 1);
    if (last > first) text += "-" + std::to_string(last + 1);
    first = last;
  }
  return text;
}

}  // namespace

int level_bar_cells(uint32_t level) {
  // A level of 4096 lights 8 of 16 cells; 32768 would give 64 and is cut to 16.
  double cells = std::nearbyint(level / LEVEL_FULL_BAR * LEVEL_BAR_WIDTH);
  if (cells > LEVEL_BAR_WIDTH) cells = LEVEL_BAR_WIDTH;
  return static_cast<int>(cells);
}

std::string format_live_line(const LiveView& view) {
  // Large enough for two ten-digit numbers with their words.
  char position[48];
  std::snprintf(position, sizeof position, "order %02u row %02u", view.order, view.row);
  std::string line;
  if (view.file_count > 1)
    line = std::to_string(view.file_number) + "/" + std::to_string(view.file_count) + " " +
           view.file_name;
  line += "  " + clock_text(view.time_ms) + " / " +
          (view.total_known ? clock_text(view.total_ms) : UNKNOWN_TOTAL) + "  " + position +
          "  L " + bar(view.levels >> LEVEL_SHIFT) + " R " + bar(view.levels & LEVEL_MASK) +
          "  vol " + std::to_string(view.volume);
  if (view.muted != 0) line += "  muted " + channel_list(view.muted);
  if (view.paused) line += "  paused";
  return line;
}
