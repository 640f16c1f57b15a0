/*
 * Checks the wave-out calls against three kinds of backend: SDL's dummy and disk audio drivers, an
 * SDL driver name that cannot be opened, and an in-memory device moved by hand. The first two
 * tests walk the same path: open, prepare a ring, write it, wait until the byte position has
 * passed several ring lengths, then reset, unprepare and close. That order matters, because a
 * buffer must be prepared before it is written and cannot be unprepared while it plays. The last
 * test covers the thread wrapper alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/drivers.h"
#include "platform/memory/memory_drivers.h"
#include "platform/memory/wave_out_memory.h"
#include "platform/sdl/sdl_drivers.h"
#include "platform/thread.h"
#include "platform/wave_out.h"
#include "tests/support/temp_file.h"
#include "tests/support/wait_for.h"

namespace {

constexpr uint32_t RING_TEST_BYTES = 16384;

// A ring with no zero sample, each frame different from its neighbours, so the start of
// its audio can be found in a recording that begins with silence.
std::vector<int16_t> pattern_ring() {
  // 16384 bytes hold 8192 samples, so the values run from 1 to 8192 and the modulo never takes
  // effect at this size. It would keep a longer ring within int16_t and still free of zeros.
  std::vector<int16_t> ring(RING_TEST_BYTES / sizeof(int16_t));
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int16_t>(1 + i % 30000);
  return ring;
}

// Uses EXPECT because a gtest ASSERT cannot return from a function with a value.
uint32_t position_of(WaveOutDevice* device) {
  uint32_t bytes = 0;
  EXPECT_EQ(wave_out_position(device, &bytes), WAVE_OUT_OK);
  return bytes;
}

// Each test sets SDL_AUDIODRIVER before it opens the device. TearDown runs even after a failed
// ASSERT, so the choice of driver does not leak into later tests.
class SdlDevice : public ::testing::Test {
 protected:
  void SetUp() override { platform_use(SDL_DRIVERS); }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlDevice, DummyDriverPlaysTheRingAndCountsBytes) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<int16_t> ring = pattern_ring();
  WaveHeader header{ring.data(), RING_TEST_BYTES, 0};
  WaveOutDevice* device = nullptr;
  ASSERT_EQ(wave_out_open(&device), WAVE_OUT_OK);
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(wave_out_prepare(device, &header), WAVE_OUT_OK);
  EXPECT_EQ(position_of(device), 0u);
  ASSERT_EQ(wave_out_write(device, &header), WAVE_OUT_OK);
  // Past the end of the ring: the buffer plays on from its start.
  EXPECT_TRUE(wait_for([&] { return position_of(device) > 2 * RING_TEST_BYTES; }));
  EXPECT_EQ(position_of(device) % OUTPUT_FRAME_BYTES, 0u);
  EXPECT_NE(wave_out_unprepare(device, &header), WAVE_OUT_OK);  // still playing
  // Reset stops playback and takes the position back to 0. Only then does the unprepare refused
  // above succeed.
  EXPECT_EQ(wave_out_reset(device), WAVE_OUT_OK);
  EXPECT_EQ(position_of(device), 0u);
  EXPECT_EQ(wave_out_unprepare(device, &header), WAVE_OUT_OK);
  EXPECT_EQ(wave_out_close(device), WAVE_OUT_OK);
}

TEST_F(SdlDevice, DiskDriverRecordsTheRingAgainAndAgain) {
  const TempFile recording("disk.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as it can write
  std::vector<int16_t> ring = pattern_ring();
  WaveHeader header{ring.data(), RING_TEST_BYTES, 0};
  WaveOutDevice* device = nullptr;
  ASSERT_EQ(wave_out_open(&device), WAVE_OUT_OK);
  ASSERT_EQ(wave_out_prepare(device, &header), WAVE_OUT_OK);
  ASSERT_EQ(wave_out_write(device, &header), WAVE_OUT_OK);
  // Waits for more than 49152 bytes, three full rings, to match the three passes compared below.
  EXPECT_TRUE(wait_for([&] { return position_of(device) > 3 * RING_TEST_BYTES; }));
  wave_out_reset(device);
  wave_out_unprepare(device, &header);
  wave_out_close(device);
  // TearDown clears only SDL_AUDIODRIVER, so the two disk settings are removed here.
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");

  const std::vector<uint8_t> bytes = recording.read();
  // The division drops an odd last byte, and the copy below takes only whole samples.
  std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
  size_t start = 0;
  while (start < samples.size() && samples[start] == 0) ++start;  // silence before the write
  // start never exceeds the size, so the unsigned subtraction cannot wrap. At least 24576 samples
  // must follow the silence, or the loop below would read past the end.
  ASSERT_GE(samples.size() - start, 3 * ring.size());
  for (size_t i = 0; i < 3 * ring.size(); ++i)
    ASSERT_EQ(samples[start + i], ring[i % ring.size()]) << "sample " << i;
}

// A failed open leaves the pointer null, and each later call given that null device must report an
// error too.
TEST_F(SdlDevice, OpenWithoutADeviceFailsAndSoDoesTheWrite) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::vector<int16_t> ring = pattern_ring();
  WaveHeader header{ring.data(), RING_TEST_BYTES, 0};
  WaveOutDevice* device = nullptr;
  EXPECT_NE(wave_out_open(&device), WAVE_OUT_OK);
  EXPECT_EQ(device, nullptr);
  EXPECT_NE(wave_out_prepare(device, &header), WAVE_OUT_OK);
  EXPECT_NE(wave_out_write(device, &header), WAVE_OUT_OK);
  EXPECT_NE(wave_out_close(device), WAVE_OUT_OK);
}

TEST(TestDevice, PositionMovesOnlyByHandAndWrapsAt32Bits) {
  platform_use(MEMORY_DRIVERS);
  wave_out_memory_clear();
  std::array<int16_t, 8> ring{};
  WaveHeader header{ring.data(), sizeof(ring), 0};
  WaveOutDevice* device = nullptr;
  ASSERT_EQ(wave_out_open(&device), WAVE_OUT_OK);
  // Writing a buffer that was never prepared is refused.
  EXPECT_EQ(wave_out_write(device, &header), WAVE_OUT_NOT_PREPARED);
  ASSERT_EQ(wave_out_prepare(device, &header), WAVE_OUT_OK);
  ASSERT_EQ(wave_out_write(device, &header), WAVE_OUT_OK);
  EXPECT_TRUE(wave_out_memory_is_playing());
  wave_out_memory_set_position(0xFFFFFFF0u);
  EXPECT_EQ(position_of(device), 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 is 0x100000010, and 32 bits keep 0x10.
  wave_out_memory_advance(0x20);
  EXPECT_EQ(position_of(device), 0x10u);
  wave_out_reset(device);
  EXPECT_EQ(position_of(device), 0u);
  EXPECT_FALSE(wave_out_memory_is_playing());
  wave_out_unprepare(device, &header);
  wave_out_close(device);
  WaveOutMemoryCounts counts = wave_out_memory_counts();
  EXPECT_EQ(counts.opens, 1u);
  // Two writes were tried, but the refused one is not counted.
  EXPECT_EQ(counts.writes, 1u);
  EXPECT_EQ(counts.resets, 1u);
  EXPECT_EQ(counts.closes, 1u);
  EXPECT_FALSE(wave_out_memory_is_open());

  wave_out_memory_fail_open(true);
  // Closing took the pointer by value, so it still holds the old device. It is cleared to make the
  // null check below meaningful.
  device = nullptr;
  EXPECT_NE(wave_out_open(&device), WAVE_OUT_OK);
  EXPECT_EQ(device, nullptr);
  wave_out_memory_clear();
  platform_use_default();
}

TEST(Thread, RunsItsEntryWithTheArgumentAndJoins) {
  int seen = 0;
  // The thread writes to a local of this test, so it must be joined before the test returns. The
  // join also makes the plain int safe to read without an atomic.
  Thread* thread = thread_create([](void* argument) { *static_cast<int*>(argument) = 42; }, &seen);
  ASSERT_NE(thread, nullptr);
  thread_raise_priority(thread);  // a refusal is allowed; the thread must still run
  thread_join(thread);
  EXPECT_EQ(seen, 42);
}

}  // namespace
