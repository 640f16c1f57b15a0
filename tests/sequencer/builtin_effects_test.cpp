// Every effect the built-in tune uses leaves its mark when the tune plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "resources/builtin_module.h"
#include "tests/support/song_bench.h"

namespace {

constexpr int32_t MAX_TICKS = 6000;  // the tune lasts about 4600 ticks before it loops
constexpr int32_t MIN_PORTAMENTO_PERIOD = 56;
constexpr int32_t LINEAR_SEMITONE = 64;

struct Before {
  int32_t tick;
  int32_t period;
  int32_t volume;
  int8_t vibrato_position;
  const Voice* voice;
};

// A note started on the tick just run: the channel moved to its other voice.
bool note_started(const Channel& channel, const Before& before) {
  return channel.voice != before.voice;
}

// Whether effect `cell.effect` visibly did its work on the tick just run.
bool acted(const Song& song, const Channel& channel, const Cell& cell, const Before& before) {
  const uint8_t p = cell.parameter, x = p >> 4, y = p & 0x0F;
  const bool row_start = before.tick == 0;
  switch (cell.effect) {
    case 0x0: {
      if (row_start || p == 0) return false;
      const int32_t step = before.tick % 3;
      const int32_t semitones = step == 1 ? x : y;
      return step != 0 && semitones != 0 && channel.period_offset == LINEAR_SEMITONE * semitones;
    }
    case 0x1:
      return !row_start &&
             (channel.period < before.period || channel.period == MIN_PORTAMENTO_PERIOD);
    case 0x2:
      return !row_start && channel.period > before.period;
    case 0x3:
      return !row_start && channel.period != before.period &&
             std::abs(channel.period - channel.portamento_target) <
                 std::abs(before.period - channel.portamento_target);
    case 0x4:  // the phase moves; the offset may mix with the instrument's auto-vibrato
      return !row_start && channel.vibrato_speed != 0 &&
             channel.vibrato_position != before.vibrato_position;
    case 0x6:
      return !row_start && channel.vibrato_position != before.vibrato_position &&
             channel.volume != before.volume;
    case 0x8:
      return row_start && channel.panning == p;
    case 0xA:
      return !row_start && channel.volume != before.volume;
    case 0xB:
      return row_start && song.next_row == 0 &&
             song.next_order == (p < song.module->song_length ? p : 0);
    case 0xC:
      return row_start && channel.volume == std::min<int32_t>(p, 64);
    case 0xD:
      return row_start && song.next_row == 10 * x + y;
    case 0xE:
      if (x == 0xC) return before.tick == y && channel.volume == 0;
      if (x == 0xD) return before.tick == y && note_started(channel, before);
      return false;
    case 0xF:
      return row_start && (p < 0x20 ? song.speed == p : song.frames_per_tick == 120000u / p);
    case 0x1B:
      return !row_start && y != 0 && before.tick % y == 0 && note_started(channel, before);
    default:
      return false;  // not used by the tune; a new one shows up as never acting
  }
}

TEST(BuiltinTune, EveryEffectItUsesActs) {
  SongBench bench(std::vector<uint8_t>(BUILTIN_MODULE, BUILTIN_MODULE + BUILTIN_MODULE_SIZE));
  ASSERT_TRUE(bench.loaded);
  const Song& song = bench.song;
  // By effect, and for E by its command too.
  std::map<std::pair<uint8_t, uint8_t>, int> uses, acts;
  Before before[MAX_CHANNELS];
  for (int32_t t = 0; t < MAX_TICKS; ++t) {
    for (uint32_t c = 0; c < song.module->channel_count; ++c) {
      const Channel& channel = bench.channel(c);
      before[c] = {song.tick, channel.period, channel.volume, channel.vibrato_position,
                   channel.voice};
    }
    bench.tick();
    const Pattern& pattern = song.module->patterns[song.module->order_table[song.order]];
    for (uint32_t c = 0; c < song.module->channel_count; ++c) {
      const Cell& cell = pattern_cell(pattern, song.row * song.module->channel_count + c);
      if (cell.effect == 0 && cell.parameter == 0) continue;
      const std::pair<uint8_t, uint8_t> use = {cell.effect,
                                               cell.effect == 0xE ? cell.parameter >> 4 : 0};
      ++uses[use];
      if (acted(song, bench.channel(c), cell, before[c])) ++acts[use];
    }
  }
  ASSERT_FALSE(uses.empty());
  for (const auto& [use, count] : uses) {
    EXPECT_GT(acts[use], 0) << "effect " << std::hex << int{use.first} << " (" << int{use.second}
                            << ") used on " << std::dec << count << " ticks never acted";
  }
}

}  // namespace
