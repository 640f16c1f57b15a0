// vantorell-wave-out-count SECONDS (Windows): the wave-out device alone, driven the way the
// render thread drives it (one looping ring, the position polled, each block refilled once
// the device has moved past it), fed a signal that numbers its frames: left = the frame
// number's low 16 bits, right = 0x4000 | its next 8 bits, so no frame is silent. A recording
// of the output shows every frame lost, repeated or moved, which tells the device and the
// sound system apart from the engine. Plays for SECONDS, then stops; 1 when the device fails.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mixer/ring_layout.h"
#include "platform/thread.h"
#include "platform/wave_out.h"

namespace {

constexpr uint32_t POLL_MS = 5;  // as the render thread
constexpr int16_t RIGHT_MARK = 0x4000;

int16_t ring[RING_FRAMES * OUTPUT_CHANNELS];

void number_block(uint32_t block, uint32_t first_frame) {
  int16_t* out = ring + block * BLOCK_FRAMES * OUTPUT_CHANNELS;
  for (uint32_t i = 0; i < BLOCK_FRAMES; ++i) {
    const uint32_t frame = first_frame + i;
    out[2 * i] = static_cast<int16_t>(static_cast<uint16_t>(frame));
    out[2 * i + 1] = static_cast<int16_t>(RIGHT_MARK | ((frame >> 16) & 0xFF));
  }
}

int fail(const char* what) {
  std::fprintf(stderr, "vantorell-wave-out-count: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: vantorell-wave-out-count SECONDS");
  const uint64_t frames_to_play = std::strtoul(argv[1], nullptr, 10) * uint64_t{OUTPUT_RATE};

  WaveOutDevice* device = nullptr;
  if (wave_out_open(&device) != WAVE_OUT_OK) return fail("no audio device could be opened");
  WaveHeader header{ring, RING_BYTES, 0};
  for (uint32_t block = 0; block < RING_BLOCKS; ++block) number_block(block, block * BLOCK_FRAMES);
  if (wave_out_prepare(device, &header) != WAVE_OUT_OK ||
      wave_out_write(device, &header) != WAVE_OUT_OK)
    return fail("the device refused the ring");

  uint32_t next_block = 0;            // the oldest block not yet refilled
  uint32_t next_frame = RING_FRAMES;  // the number the next refilled block starts with
  uint32_t bytes = 0;
  uint64_t played = 0;
  uint32_t last_bytes = 0;
  while (played < frames_to_play) {
    sleep_ms(POLL_MS);
    wave_out_position(device, &bytes);
    played += (bytes - last_bytes) / OUTPUT_FRAME_BYTES;  // wraps correctly
    last_bytes = bytes;
    const uint32_t playing_block = (bytes >> BLOCK_BYTES_SHIFT) % RING_BLOCKS;
    for (; next_block != playing_block; next_block = (next_block + 1) % RING_BLOCKS) {
      number_block(next_block, next_frame);
      next_frame += BLOCK_FRAMES;
    }
  }
  wave_out_reset(device);
  wave_out_unprepare(device, &header);
  wave_out_close(device);
  return 0;
}
