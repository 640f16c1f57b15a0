// The whole renderer (song clock, sequencer, mixer, conversion) over real songs, looping, in
// ring blocks as the render thread makes them. "audio_s_per_cpu_s" is seconds of 48 kHz
// output made per second of CPU time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "player/prepare_playback.h"
#include "player/render_block.h"
#include "player/sources.h"
#include "resources/builtin_module.h"
#include "sequencer/tempo.h"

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

void render_song(benchmark::State& state, const uint8_t* module, size_t size) {
  auto player = std::make_unique<PlayerState>();
  LoadError error{};
  if (!prepare_playback(*player, module, size, PLAY_FROM_MEMORY, &error)) {
    state.SkipWithError(error.text);
    return;
  }
  uint64_t frames = 0;
  for (auto _ : state) {
    render_block(*player);
    frames += BLOCK_FRAMES;
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(frames) / OUTPUT_RATE, benchmark::Counter::kIsRate);
  unload_module(*player);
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

}  // namespace
