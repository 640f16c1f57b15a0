// libFuzzer entry: any bytes as a module from memory, as far as a player takes them: the load
// (which must fail with a reason or give sound records), the song's length, and the first block
// of sound. Each step's work is bounded so that the fuzzer goes deep rather than long: the
// input's first FUZZ_MAX_INPUT_BYTES only (the samples of a longer one add length, not paths), one
// load within a heap ceiling that fits any sample such an input can hold, the length pass over
// a few seconds of song, one block of mixing. An input that still runs long is a finding.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/load_module.h"
#include "engine/play.h"
#include "engine/song_duration.h"
#include "module/memory_source.h"
#include "platform/heap.h"
#include "sequencer/tempo.h"
#include "tests/module/load_helpers.h"

namespace {

// Far below the library's ceiling, so that a header claiming hundreds of MiB of samples costs a
// refusal, not as many bytes cleared (the sanitizer's allocator clears what the system would
// hand out clear); the longest sample there is still fits.
constexpr size_t HEAP_BYTES = size_t{16} << 20;
constexpr uint64_t LENGTH_CEILING_FRAMES = uint64_t{4} * OUTPUT_RATE;
// A header tempo far above what an effect can set (255 BPM) makes ticks of a frame or two: a
// few seconds of song are then hundreds of thousands of rows, and one block a tick per frame.
// The length pass is held to as many ticks as a few seconds have at 255 BPM, the block to as
// many as it has at 255 BPM (the song then ends inside it).
constexpr uint64_t FASTEST_EFFECT_TEMPO = 255;
constexpr uint64_t LENGTH_CEILING_TICKS =
    LENGTH_CEILING_FRAMES / (TEMPO_FRAMES / FASTEST_EFFECT_TEMPO);
constexpr uint64_t BLOCK_TICKS = BLOCK_FRAMES / (TEMPO_FRAMES / FASTEST_EFFECT_TEMPO) + 1;

struct OwnHeap {
  Heap* heap = heap_create(HEAP_BYTES);
  OwnHeap() = default;
  OwnHeap(const OwnHeap&) = delete;
  OwnHeap& operator=(const OwnHeap&) = delete;
  ~OwnHeap() { heap_destroy(heap); }
};

// The frames of the song's shortest tick: at its header tempo, or at the fastest an effect sets.
uint64_t shortest_tick(const Module& song) {
  const uint64_t fastest = std::max<uint64_t>(song.default_bpm, FASTEST_EFFECT_TEMPO);
  return std::max<uint64_t>(TEMPO_FRAMES / fastest, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size = std::min<size_t>(size, FUZZ_MAX_INPUT_BYTES);
  const OwnHeap own;
  Module records{};
  LoadError reason{};
  if (load_module(records, own.heap, MEMORY_SOURCE, data, size, reason) != LoadFailure::NONE) {
    if (reason.text[0] == 0) std::abort();  // a refusal always says why
    return 0;
  }
  if (!check_records(records).empty()) std::abort();
  Song song = song_of(records);
  song.output_rate = OUTPUT_RATE;
  const uint64_t tick = shortest_tick(records);
  const uint64_t ceiling = std::min(LENGTH_CEILING_FRAMES, LENGTH_CEILING_TICKS * tick);
  const SongDuration length = song_duration(song, ceiling);
  if (length.frames > ceiling) std::abort();

  static const auto play = std::make_unique<Play>();
  play->sequencer.song = song;
  play_start(*play);
  play->end_frame = std::min<uint64_t>(BLOCK_FRAMES, BLOCK_TICKS * tick);
  play_render_block(*play);
  return 0;
}
