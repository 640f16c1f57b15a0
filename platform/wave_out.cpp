// The wave-out calls through the chosen driver (platform/drivers.h).
#include "platform/wave_out.h"

#include "platform/drivers.h"

namespace {

const WaveOutBackend& backend() {
  return *platform_drivers().wave_out;
}

}  // namespace

// After a failed open the caller may carry on with a null device: the calls below then answer
// WAVE_OUT_NO_DEVICE without reaching the driver.
uint32_t wave_out_open(WaveOutDevice** device) {
  return backend().open(device);
}

uint32_t wave_out_prepare(WaveOutDevice* device, WaveHeader* header) {
  if (!device) return WAVE_OUT_NO_DEVICE;
  uint32_t result = backend().prepare(device, header);
  // Set only on success, as wave_out_write goes by this flag.
  if (result == WAVE_OUT_OK) header->prepared = 1;
  return result;
}

uint32_t wave_out_write(WaveOutDevice* device, WaveHeader* header) {
  if (!device) return WAVE_OUT_NO_DEVICE;
  // A null header gets the same answer as an unprepared one, and the driver sees neither.
  if (!header || !header->prepared) return WAVE_OUT_NOT_PREPARED;
  return backend().write(device, header);
}

uint32_t wave_out_position(WaveOutDevice* device, uint32_t* bytes) {
  // With no device, `*bytes` is left as it was.
  return device ? backend().position(device, bytes) : WAVE_OUT_NO_DEVICE;
}

uint32_t wave_out_played(WaveOutDevice* device, uint32_t* bytes) {
  return device ? backend().played(device, bytes) : WAVE_OUT_NO_DEVICE;
}

uint32_t wave_out_reset(WaveOutDevice* device) {
  return device ? backend().reset(device) : WAVE_OUT_NO_DEVICE;
}

uint32_t wave_out_unprepare(WaveOutDevice* device, WaveHeader* header) {
  if (!device) return WAVE_OUT_NO_DEVICE;
  uint32_t result = backend().unprepare(device, header);
  // When the driver refuses, the header still counts as prepared, and its data must stay in place.
  if (result == WAVE_OUT_OK) header->prepared = 0;
  return result;
}

uint32_t wave_out_close(WaveOutDevice* device) {
  return device ? backend().close(device) : WAVE_OUT_NO_DEVICE;
}
