// libFuzzer entry: any bytes as a module from memory, as far as a player takes them: the load
// through the library (which must fail with a reason or give sound records), the song's
// length, and the first block of sound. Each step's work is bounded so that the fuzzer goes
// deep rather than long: the input's first MAX_INPUT_BYTES only (the samples of a longer one
// add length, not paths), one load (the library's records are the loader's own), the length
// pass over a few seconds of song, one block of mixing. An input that still runs long is a
// finding.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/play.h"
#include "engine/public_records.h"
#include "engine/song_duration.h"
#include "tests/module/load_helpers.h"
#include "vantorell/vantorell.hpp"

namespace {

constexpr size_t MAX_INPUT_BYTES = 16 * 1024;
constexpr uint64_t LENGTH_CEILING_FRAMES = uint64_t{4} * OUTPUT_RATE;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size = std::min(size, MAX_INPUT_BYTES);
  const vantorell::Module module = vantorell::Module::from_memory(data, size);
  if (!module) {
    if (vantorell::last_load_error()[0] == 0) std::abort();  // a refusal always says why
    return 0;
  }
  const Module& records = module.get()->loaded;
  if (!check_records(records).empty()) std::abort();
  Song song = song_of(records);
  song.output_rate = OUTPUT_RATE;
  const SongDuration length = song_duration(song, LENGTH_CEILING_FRAMES);
  if (length.frames > LENGTH_CEILING_FRAMES) std::abort();

  static const auto play = std::make_unique<Play>();
  play->sequencer.song = song;
  play_start(*play);
  play_render_block(*play);
  return 0;
}
