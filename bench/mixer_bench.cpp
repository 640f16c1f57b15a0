// mix_voices over 1, 8, 32 and 64 playing voices, looped and unlooped, steady and ramping.
// Throughput is counted in voice-frames: one output frame of one playing voice; the cycles per
// voice-frame come from the core clock measured beside them. The 64-voice runs go over every
// mixer path this processor has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "bench/core_clock.h"
#include "mixer/mix_voice.h"
#include "mixer/mixer.h"
#include "module/song.h"

namespace {

constexpr uint32_t SOUND_FRAMES = 1u << 20;
constexpr uint32_t LOOP_START = 1000;
constexpr uint32_t CHUNK_FRAMES = 1024;

// One long sound in the player's block layout (padding, frames, guard, padding), shared by
// all voices; each voice starts at its own place and plays at its own step.
struct BenchSample {
  std::vector<int16_t> block;
  Sample sample{};

  explicit BenchSample(bool looped)
      : block(SAMPLE_PAD_FRAMES + SOUND_FRAMES + SAMPLE_GUARD_FRAMES + SAMPLE_PAD_FRAMES) {
    sample.length = SOUND_FRAMES;
    sample.data = block.data() + SAMPLE_PAD_FRAMES;
    uint32_t noise = 12345;
    for (uint32_t i = 0; i < SOUND_FRAMES; ++i) {
      noise = noise * 1664525u + 1013904223u;
      sample.data[i] = static_cast<int16_t>(noise >> 16);
    }
    // Looped: a short loop near the start, so boundaries come often; unlooped: the whole sound.
    sample.loop_type = looped ? LOOP_FORWARD : LOOP_NONE;
    sample.loop_start = looped ? LOOP_START : 0;
    sample.loop_length = looped ? 3000 : SOUND_FRAMES;
    sample.data[sample.loop_start + sample.loop_length] = sample.data[sample.loop_start];
  }
};

const BenchSample& bench_sample(bool looped) {
  static const BenchSample looped_sample(true);
  static const BenchSample unlooped_sample(false);
  return looped ? looped_sample : unlooped_sample;
}

// Voices as the voice update leaves them; a ramping voice has new targets at every chunk.
void set_up_voices(Voice (&voices)[VOICE_COUNT], int playing, bool looped, bool ramping) {
  for (Voice& voice : voices) voice = Voice{};
  for (int v = 0; v < playing; ++v) {
    Voice& voice = voices[v];
    voice.index = static_cast<uint32_t>(v);
    voice.sample = &bench_sample(looped).sample;
    voice.step = (uint64_t{1} << 32) * 6 / 10 + (uint64_t{1} << 32) * static_cast<uint64_t>(v) / 40;
    voice.position = LOOP_START + 37u * static_cast<uint32_t>(v);
    voice.position_fraction = 0x9E3779B9u * static_cast<uint32_t>(v);
    voice.left_target = voice.ramp_left_target = 40 + v;
    voice.right_target = voice.ramp_right_target = 100 - v;
    voice.left_level = ramping ? 0 : voice.left_target;
    voice.right_level = ramping ? 0 : voice.right_target;
  }
}

void report(benchmark::State& state, int playing, uint32_t frames) {
  const double voice_frames = static_cast<double>(state.iterations()) * playing * frames;
  state.counters["voice_frames"] = benchmark::Counter(voice_frames, benchmark::Counter::kIsRate);
  const double clock = measured_core_clock();
  state.counters["cycles_per_voice_frame"] = benchmark::Counter(
      voice_frames / clock, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["clock_GHz"] = clock * 1e-9;
}

// Ramping chunks are one ramp long, so every frame is mixed while ramping. The voices are set
// up afresh for every chunk (a few dozen bytes per voice), so unlooped voices never run out.
void BM_MixVoices(benchmark::State& state) {
  const int playing = static_cast<int>(state.range(0));
  const bool looped = state.range(1) != 0;
  const bool ramping = state.range(2) != 0;
  const uint32_t frames = ramping ? RAMP_FRAMES : CHUNK_FRAMES;
  static Voice templates[VOICE_COUNT];
  static Voice voices[VOICE_COUNT];
  set_up_voices(templates, playing, looped, ramping);
  std::copy(std::begin(templates), std::end(templates), std::begin(voices));
  std::vector<MixFrame> chunk(CHUNK_FRAMES, MixFrame{0.0f, 0.0f});
  for (auto _ : state) {
    for (int v = 0; v < playing; ++v) voices[v] = templates[v];
    mix_voices(voices, chunk.data(), frames);
    benchmark::DoNotOptimize(chunk.data());
    benchmark::ClobberMemory();
  }
  report(state, playing, frames);
}
BENCHMARK(BM_MixVoices)
    ->ArgNames({"voices", "looped", "ramping"})
    ->ArgsProduct({{1, 8, 32, 64}, {0, 1}, {0, 1}});

// 64 looped voices on each path, steady and ramping, as mix_voices() runs them.
void BM_MixVoicesOnPath(benchmark::State& state) {
  const MixPath path = static_cast<MixPath>(state.range(0));
  if (!mix_path_available(path)) {
    state.SkipWithError("this path is not built in or the processor lacks it");
    return;
  }
  state.SetLabel(mix_path_name(path));
  const bool ramping = state.range(1) != 0;
  const uint32_t frames = ramping ? RAMP_FRAMES : CHUNK_FRAMES;
  static Voice templates[VOICE_COUNT];
  static Voice voices[VOICE_COUNT];
  set_up_voices(templates, VOICE_COUNT, true, ramping);
  std::vector<MixFrame> chunk(CHUNK_FRAMES, MixFrame{0.0f, 0.0f});
  for (auto _ : state) {
    for (uint32_t v = 0; v < VOICE_COUNT; ++v) {
      voices[v] = templates[v];
      mix_voice_on(path, voices[v], chunk.data(), frames);
    }
    benchmark::DoNotOptimize(chunk.data());
    benchmark::ClobberMemory();
  }
  report(state, VOICE_COUNT, frames);
}
BENCHMARK(BM_MixVoicesOnPath)
    ->ArgNames({"path", "ramping"})
    ->ArgsProduct({{MIX_PATH_SCALAR, MIX_PATH_SSE2, MIX_PATH_AVX2, MIX_PATH_AVX512}, {0, 1}});

// 64 voices on a ping-pong loop of one frame at a step of 200 frames: every output frame of
// every voice is a segment of its own that ends in a run of reflections.
void BM_MixVoicesAcrossOneFramePingPongLoops(benchmark::State& state) {
  static BenchSample sound(true);
  sound.sample.loop_type = LOOP_PINGPONG;
  sound.sample.loop_start = LOOP_START;
  sound.sample.loop_length = 1;
  static Voice voices[VOICE_COUNT];
  set_up_voices(voices, VOICE_COUNT, true, false);
  for (Voice& voice : voices) {
    voice.sample = &sound.sample;
    voice.position = LOOP_START;
    voice.step = uint64_t{200} << 32;
  }
  std::vector<MixFrame> chunk(CHUNK_FRAMES, MixFrame{0.0f, 0.0f});
  for (auto _ : state) {
    mix_voices(voices, chunk.data(), CHUNK_FRAMES);
    benchmark::DoNotOptimize(chunk.data());
    benchmark::ClobberMemory();
  }
  report(state, VOICE_COUNT, CHUNK_FRAMES);
}
BENCHMARK(BM_MixVoicesAcrossOneFramePingPongLoops);

// The same 64 steady looped voices through the plain single-frame loop: what the vector
// loops gain.
void BM_MixVoicesSingleFrameLoop(benchmark::State& state) {
  static Voice templates[VOICE_COUNT];
  static Voice voices[VOICE_COUNT];
  set_up_voices(templates, VOICE_COUNT, true, false);
  std::vector<MixFrame> chunk(CHUNK_FRAMES, MixFrame{0.0f, 0.0f});
  for (auto _ : state) {
    for (uint32_t v = 0; v < VOICE_COUNT; ++v) {
      voices[v] = templates[v];
      mix_voice_reference(voices[v], chunk.data(), CHUNK_FRAMES);
    }
    benchmark::DoNotOptimize(chunk.data());
    benchmark::ClobberMemory();
  }
  report(state, VOICE_COUNT, CHUNK_FRAMES);
}
BENCHMARK(BM_MixVoicesSingleFrameLoop);

}  // namespace
