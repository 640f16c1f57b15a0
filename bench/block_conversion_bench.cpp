// convert_block: one block of float mix to 16-bit output with its levels, in frames per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "mixer/block_conversion.h"
#include "mixer/ring_layout.h"

namespace {

void BM_ConvertBlock(benchmark::State& state) {
  const int32_t volume_divisor = static_cast<int32_t>(state.range(0));
  std::vector<MixFrame> mix(BLOCK_FRAMES);
  uint32_t noise = 1;
  for (MixFrame& frame : mix) {
    noise = noise * 1664525u + 1013904223u;
    // Mostly inside the 16-bit range, a few percent beyond it as in a loud mix.
    frame.left = static_cast<float>(static_cast<int32_t>(noise) >> 16) * 1.02f;
    frame.right = -frame.left * 0.7f;
  }
  std::vector<int16_t> out(2 * BLOCK_FRAMES);
  for (auto _ : state) {
    benchmark::DoNotOptimize(convert_block(mix.data(), out.data(), volume_divisor));
    benchmark::ClobberMemory();
  }
  state.counters["frames"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * BLOCK_FRAMES, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertBlock)->ArgName("volume_divisor")->Arg(UNITY_VOLUME_DIVISOR)->Arg(79);

}  // namespace
