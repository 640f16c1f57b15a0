#include "module/song.h"

#include <cassert>

#include "platform/heap.h"

namespace {

int16_t empty_sample_frames[SAMPLE_PAD_FRAMES + SAMPLE_GUARD_FRAMES + SAMPLE_PAD_FRAMES];

}  // namespace

const Sample empty_sample = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}, empty_sample_frames + SAMPLE_PAD_FRAMES, 0};

const Instrument empty_instrument = {};

const Cell empty_cell = {};

void* player_alloc(Heap* heap, size_t size) {
  assert(heap != nullptr && "module data comes from the player's heap, which must exist");
  return heap_alloc(heap, size);
}

Sample* allocate_sample(Heap* heap, uint32_t length) {
  // Record and frames share one block: length 100 gives 260 + 100 + 3 + 260 = 623 frames, 1246
  // bytes behind the record.
  const size_t frames =
      size_t{SAMPLE_PAD_FRAMES} + length + SAMPLE_GUARD_FRAMES + SAMPLE_PAD_FRAMES;
  auto* sample =
      static_cast<Sample*>(player_alloc(heap, sizeof(Sample) + frames * sizeof(int16_t)));
  if (!sample) return nullptr;
  sample->length = length;
  sample->data = reinterpret_cast<int16_t*>(sample + 1) + SAMPLE_PAD_FRAMES;
  return sample;
}

const Sample* find_sample(const Instrument& instrument, uint32_t note) {
  if (note >= SAMPLE_MAP_NOTES) return &empty_sample;
  const uint8_t index = instrument.sample_map[note];
  // Map bytes come unchecked from the file, so the index is bounded before it reaches `samples`.
  if (index >= MAX_INSTRUMENT_SAMPLES || !instrument.samples[index]) return &empty_sample;
  return instrument.samples[index];
}
