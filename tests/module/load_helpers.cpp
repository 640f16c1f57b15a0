/*
 * Loads a module from bytes in memory and checks the records that came out. The constructor opens
 * the memory source, reads the fixed header itself and passes it to xm_load with the source,
 * leaving status, error and song for the test to inspect. check_records then walks the song from
 * the channel count through orders and patterns to instruments and samples, and returns the first
 * problem as text.
 */
#include "load_helpers.h"

#include <algorithm>
#include <sstream>

#include "module/memory_source.h"
#include "platform/heap.h"

LoadedModule::LoadedModule(const std::vector<uint8_t>& bytes, size_t max_heap_bytes)
    : heap(heap_create(max_heap_bytes)) {
  SourceState state;
  MEMORY_SOURCE.open(state, bytes.data(), bytes.size());
  Source source{MEMORY_SOURCE, state};
  uint8_t header[XM_HEADER_SIZE] = {};
  source.read(header, XM_HEADER_SIZE);
  status = xm_load(song, header, source, heap, &error);
  // Nothing can be read from the source later: what the tests check has to be in the song or its
  // heap.
  MEMORY_SOURCE.close(state);
}

LoadedModule::~LoadedModule() {
  heap_destroy(heap);
}

namespace {

std::string check_sample(const Sample& sample) {
  std::ostringstream problem;
  // Added in 64 bits, since start 1 with length 0xFFFFFFFF would wrap to 0 in 32 and pass as in
  // range.
  const uint64_t loop_end = uint64_t{sample.loop_start} + sample.loop_length;
  // Length and loop range come first because the guard checks index data[loop_end].
  if (sample.length >= MAX_SAMPLE_FRAMES)
    problem << "length " << sample.length;
  else if (loop_end > sample.length)
    problem << "loop end " << loop_end << " past " << sample.length;
  else if (sample.loop_type == LOOP_NONE &&
           (sample.loop_start != 0 || sample.loop_length != sample.length))
    problem << "unlooped sample with loop " << sample.loop_start << "+" << sample.loop_length;
  else if (sample.loop_type == LOOP_FORWARD &&
           sample.data[loop_end] != sample.data[sample.loop_start])
    problem << "forward guard frame";
  else if (sample.loop_type == LOOP_PINGPONG && sample.data[loop_end] != sample.data[loop_end - 1])
    problem << "ping-pong guard frame";
  return problem.str();
}

std::string check_instrument(const Instrument& instrument) {
  if (instrument.volume_point_count < 2 && instrument.volume_type != 0) return "volume envelope on";
  if (instrument.panning_point_count < 2 && instrument.panning_type != 0)
    return "panning envelope on";
  for (uint32_t s = 0; s < MAX_INSTRUMENT_SAMPLES; ++s) {
    if (!instrument.samples[s]) continue;
    const std::string problem = check_sample(*instrument.samples[s]);
    if (!problem.empty()) return "sample " + std::to_string(s) + ": " + problem;
  }
  return "";
}

}  // namespace

std::string check_records(const Module& song) {
  if (song.channel_count < 1 || song.channel_count > MAX_CHANNELS)
    return "channel count " + std::to_string(song.channel_count);
  const uint8_t* orders = song.order_table;
  // The highest order decides: orders 0, 12, 8 need at least 13 patterns.
  if (song.pattern_count <= *std::max_element(orders, orders + song.song_length))
    return "order table names a missing pattern";
  for (uint32_t p = 0; p < song.pattern_count; ++p) {
    const Pattern& pattern = song.patterns[p];
    if (pattern.row_count == 0 || !pattern.cells ||
        pattern.stored_cells > uint32_t{pattern.row_count} * song.channel_count)
      return "pattern " + std::to_string(p);
    // Cells number instruments from 1, so a number equal to instrument_count is still valid and 0
    // names none.
    for (uint32_t c = 0; c < pattern.stored_cells; ++c)
      if (pattern.cells[c].instrument > song.instrument_count)
        return "pattern " + std::to_string(p) + " cell instrument";
  }
  if (song.instrument_count == 0 && song.instruments != &empty_instrument)
    return "no stand-in instrument";
  for (uint32_t i = 0; i < song.instrument_count; ++i) {
    const std::string problem = check_instrument(song.instruments[i]);
    if (!problem.empty()) return "instrument " + std::to_string(i + 1) + ": " + problem;
  }
  return "";
}
