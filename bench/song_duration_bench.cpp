// The song-length pass on flows built to make it long: a day of speed-1 rows, a day of ticks of
// one frame each, nested pattern loops that never repeat, and the same with every other channel
// setting the speed on every row. Each run measures one whole pass.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "module/effect_numbers.h"
#include "module/xm_writer.h"
#include "vantorell/vantorell.hpp"

namespace {

constexpr uint16_t LONGEST_PATTERN = 32767;  // rows compare as signed 16-bit numbers
constexpr uint16_t FASTEST_HEADER_TEMPO = 65535;

XmModule empty_song(uint16_t channels, uint16_t rows, uint16_t bpm) {
  XmModule module;
  module.channels = channels;
  module.speed = 1;
  module.bpm = bpm;
  module.orders.assign(256, 0);
  module.patterns[0].rows.assign(rows, std::vector<XmCell>(channels));
  return module;
}

// Channel c loops from row c to row 15 - c, fifteen times: 16^8 passes, far beyond a day.
XmModule nested_loops(uint16_t channels) {
  XmModule module = empty_song(channels, 16, FASTEST_HEADER_TEMPO);
  module.orders = {0};
  for (uint8_t c = 0; c < 8; ++c) {
    module.patterns[0].at(c, c) = {0, 0, 0, EFFECT_EXTENDED, 0x60};
    module.patterns[0].at(15 - c, c) = {0, 0, 0, EFFECT_EXTENDED, 0x6F};
  }
  for (uint8_t c = 8; c < channels; ++c)
    for (uint8_t row = 0; row < 16; ++row)
      module.patterns[0].at(row, c) = {0, 0, 0, EFFECT_SPEED_TEMPO,
                                       static_cast<uint8_t>(1 + c % 2)};
  return module;
}

void measure(benchmark::State& state, const XmModule& module) {
  const std::vector<uint8_t> bytes = write_xm(module);
  const vantorell::Module loaded = vantorell::Module::from_memory(bytes.data(), bytes.size());
  if (!loaded) {
    state.SkipWithError(vantorell::last_load_error());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(loaded.length());
}

void BM_DurationDayOfSpeed1Rows(benchmark::State& state) {
  measure(state, empty_song(32, LONGEST_PATTERN, 125));
}
BENCHMARK(BM_DurationDayOfSpeed1Rows)->Unit(benchmark::kMillisecond);

void BM_DurationDayOfOneFrameTicks(benchmark::State& state) {
  measure(state, empty_song(32, LONGEST_PATTERN, FASTEST_HEADER_TEMPO));
}
BENCHMARK(BM_DurationDayOfOneFrameTicks)->Unit(benchmark::kMillisecond);

void BM_DurationNestedLoops(benchmark::State& state) {
  measure(state, nested_loops(8));
}
BENCHMARK(BM_DurationNestedLoops)->Unit(benchmark::kMillisecond);

void BM_DurationNestedLoopsEveryChannelSettingTheSpeed(benchmark::State& state) {
  measure(state, nested_loops(32));
}
BENCHMARK(BM_DurationNestedLoopsEveryChannelSettingTheSpeed)->Unit(benchmark::kMillisecond);

}  // namespace
