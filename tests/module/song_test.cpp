/*
 * Tests the sample lookup and the heap that samples are allocated from. Each test creates a heap
 * and destroys it at the end without freeing single blocks. A lookup that finds nothing gives the
 * shared empty_sample, not null, and fresh memory reads as zero.
 */
#include "module/song.h"

#include <gtest/gtest.h>

#include "platform/heap.h"

TEST(FindSample, FallsBackToTheEmptySample) {
  Instrument instrument = {};
  Heap* heap = heap_create(MAX_HEAP_BYTES);
  Sample* sample = allocate_sample(heap, 10);
  ASSERT_NE(sample, nullptr);
  instrument.samples[1] = sample;
  instrument.sample_map[5] = 1;
  instrument.sample_map[6] = 16;  // out of range
  instrument.sample_map[7] = 2;   // no such sample

  EXPECT_EQ(find_sample(instrument, 5), sample);
  EXPECT_EQ(find_sample(instrument, 6), &empty_sample);
  EXPECT_EQ(find_sample(instrument, 7), &empty_sample);
  EXPECT_EQ(find_sample(empty_instrument, 0), &empty_sample);
  heap_destroy(heap);
}

TEST(Heap, BlocksAreZeroFilledAndTheCeilingHolds) {
  Heap* heap = heap_create(1000);
  auto* block = static_cast<unsigned char*>(heap_alloc(heap, 600));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 600; ++i) ASSERT_EQ(block[i], 0);
  // 600 + 401 = 1001 is over 1000. The refused request must not be charged, or the 400 after it
  // would fail too.
  EXPECT_EQ(heap_alloc(heap, 401), nullptr);  // would pass the ceiling
  EXPECT_NE(heap_alloc(heap, 400), nullptr);  // exactly reaches it
  heap_destroy(heap);
}

TEST(AllocateSample, DataIsPaddedWithZerosOnBothSides) {
  Heap* heap = heap_create(MAX_HEAP_BYTES);
  Sample* sample = allocate_sample(heap, 4);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->length, 4u);
  // Every frame the mixer may touch is inside the block and reads as zero.
  for (int i = -static_cast<int>(SAMPLE_PAD_FRAMES);
       i < static_cast<int>(4 + SAMPLE_GUARD_FRAMES + SAMPLE_PAD_FRAMES); ++i)
    ASSERT_EQ(sample->data[i], 0) << i;
  heap_destroy(heap);
}
