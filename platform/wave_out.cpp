// The one place where the wave-out backend is chosen.
#include "platform/wave_out.h"

#include <atomic>

namespace {

// Read by the render thread on every position query; atomic so a test that switches
// backends between players never races it.
#ifdef _WIN32
std::atomic<const WaveOutBackend*> current{&WAVE_OUT_WIN32};
#else
std::atomic<const WaveOutBackend*> current{&WAVE_OUT_SDL};
#endif

const WaveOutBackend& backend() {
  return *current.load(std::memory_order_acquire);
}

}  // namespace

void wave_out_use(const WaveOutBackend& chosen) {
  current.store(&chosen, std::memory_order_release);
}

uint32_t wave_out_open(WaveOutDevice** device) {
  return backend().open(device);
}

uint32_t wave_out_prepare(WaveOutDevice* device, WaveHeader* header) {
  if (!device) return WAVE_OUT_NO_DEVICE;
  uint32_t result = backend().prepare(device, header);
  if (result == WAVE_OUT_OK) header->prepared = 1;
  return result;
}

uint32_t wave_out_write(WaveOutDevice* device, WaveHeader* header) {
  if (!device) return WAVE_OUT_NO_DEVICE;
  if (!header || !header->prepared) return WAVE_OUT_NOT_PREPARED;
  return backend().write(device, header);
}

uint32_t wave_out_position(WaveOutDevice* device, uint32_t* bytes) {
  return device ? backend().position(device, bytes) : WAVE_OUT_NO_DEVICE;
}

uint32_t wave_out_reset(WaveOutDevice* device) {
  return device ? backend().reset(device) : WAVE_OUT_NO_DEVICE;
}

uint32_t wave_out_unprepare(WaveOutDevice* device, WaveHeader* header) {
  if (!device) return WAVE_OUT_NO_DEVICE;
  uint32_t result = backend().unprepare(device, header);
  if (result == WAVE_OUT_OK) header->prepared = 0;
  return result;
}

uint32_t wave_out_close(WaveOutDevice* device) {
  return device ? backend().close(device) : WAVE_OUT_NO_DEVICE;
}
