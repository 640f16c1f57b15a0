// The whole renderer (song clock, sequencer, mixer, conversion) over real songs, looping,
// through the library's render in blocks of the ring's size. "audio_s_per_cpu_s" is seconds of 48
// kHz output made per second of CPU time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "resources/builtin_module.h"
#include "vantorell/vantorell.hpp"

namespace {

// The largest module of the corpus: many channels and long samples.
constexpr const char* LARGEST_CORPUS_MODULE = "criticalmass-data__lg-criti.xm";

std::vector<uint8_t> read_corpus_module(const char* name) {
  const char* folder = std::getenv("VANTORELL_CORPUS");
  const std::string path = std::string(folder ? folder : VANTORELL_CORPUS_DIR) + "/" + name;
  std::vector<uint8_t> bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
  }
  return bytes;
}

constexpr uint32_t RATE = VANTORELL_DEFAULT_RATE;
constexpr uint32_t BLOCK = 1024;  // frames a render, as the ring's blocks

void render_song(benchmark::State& state, const uint8_t* bytes, size_t size) {
  const vantorell::Module module = vantorell::Module::from_memory(bytes, size);
  if (!module) {
    state.SkipWithError(vantorell::last_load_error());
    return;
  }
  vantorell::Player player(module, RATE);
  player.set_repeats(VANTORELL_REPEAT_FOREVER);
  std::vector<int16_t> out(2 * BLOCK);
  uint64_t frames = 0;
  for (auto _ : state) frames += player.render(out.data(), BLOCK);
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(frames) / RATE, benchmark::Counter::kIsRate);
}

void BM_RenderBuiltinModule(benchmark::State& state) {
  render_song(state, BUILTIN_MODULE, BUILTIN_MODULE_SIZE);
}
BENCHMARK(BM_RenderBuiltinModule);

void BM_RenderLargestCorpusModule(benchmark::State& state) {
  const std::vector<uint8_t> bytes = read_corpus_module(LARGEST_CORPUS_MODULE);
  if (bytes.empty()) {
    const char* folder = std::getenv("VANTORELL_CORPUS");
    const std::string message = std::string("skipped: ") + LARGEST_CORPUS_MODULE +
                                " not found in " + (folder ? folder : VANTORELL_CORPUS_DIR) +
                                " (set VANTORELL_CORPUS to a folder of real modules)";
    state.SkipWithError(message.c_str());
    return;
  }
  render_song(state, bytes.data(), bytes.size());
}
BENCHMARK(BM_RenderLargestCorpusModule);

// A seek from the start to the song's end (then back to the start, which only resets), against
// rendering the same frames: "audio_s_per_cpu_s" is seconds of song passed per CPU second.
void seek_through(benchmark::State& state, const uint8_t* bytes, size_t size) {
  const vantorell::Module module = vantorell::Module::from_memory(bytes, size);
  if (!module) {
    state.SkipWithError(vantorell::last_load_error());
    return;
  }
  vantorell::Player player(module, RATE);
  const uint64_t length = module.length(RATE).frames;
  uint64_t frames = 0;
  for (auto _ : state) {
    player.seek_frame(length - 1);
    player.seek_frame(0);
    frames += length;
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(frames) / RATE, benchmark::Counter::kIsRate);
}

void BM_SeekThroughBuiltinModule(benchmark::State& state) {
  seek_through(state, BUILTIN_MODULE, BUILTIN_MODULE_SIZE);
}
BENCHMARK(BM_SeekThroughBuiltinModule)->Unit(benchmark::kMillisecond);

void BM_SeekThroughLargestCorpusModule(benchmark::State& state) {
  const std::vector<uint8_t> bytes = read_corpus_module(LARGEST_CORPUS_MODULE);
  if (bytes.empty()) {
    state.SkipWithError("the largest corpus module is not there (set VANTORELL_CORPUS)");
    return;
  }
  seek_through(state, bytes.data(), bytes.size());
}
BENCHMARK(BM_SeekThroughLargestCorpusModule)->Unit(benchmark::kMillisecond);

}  // namespace
