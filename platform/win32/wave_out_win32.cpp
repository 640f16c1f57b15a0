// The wave-out device over the system's waveOut calls: the wave mapper opened without a
// callback, the one looping buffer prepared with WHDR_BEGINLOOP | WHDR_ENDLOOP and an endless
// loop count, the position asked for in bytes. Implements the whole WaveOutBackend; the system's
// position is what has been played, so it serves both as the position and as the played count.
#include "platform/wave_out.h"
#include "platform/win32/win32_drivers.h"

// <windows.h> before <mmsystem.h>, which builds on it.
// clang-format off
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <new>

struct WaveOutDevice {
  HWAVEOUT handle;
  WAVEHDR header;  // the system's copy of the caller's buffer, alive from prepare to unprepare
};

namespace {

// The loop count for a buffer that plays until reset.
constexpr DWORD ENDLESS = 0xFFFFFFFF;

uint32_t result(MMRESULT code) {
  return code == MMSYSERR_NOERROR ? WAVE_OUT_OK : WAVE_OUT_ERROR;
}

uint32_t open(WaveOutDevice** device) {
  auto* opened = new (std::nothrow) WaveOutDevice{};
  if (!opened) return WAVE_OUT_ERROR;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = OUTPUT_CHANNELS;
  format.nSamplesPerSec = OUTPUT_RATE;
  format.wBitsPerSample = OUTPUT_BITS;
  format.nBlockAlign = OUTPUT_FRAME_BYTES;
  format.nAvgBytesPerSec = OUTPUT_RATE * OUTPUT_FRAME_BYTES;
  if (waveOutOpen(&opened->handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
    delete opened;
    return WAVE_OUT_ERROR;
  }
  // Nothing plays until the write: an open device with no buffer is silent.
  *device = opened;
  return WAVE_OUT_OK;
}

uint32_t prepare(WaveOutDevice* device, WaveHeader* header) {
  WAVEHDR& system = device->header;
  system = WAVEHDR{};
  system.lpData = static_cast<LPSTR>(header->data);
  system.dwBufferLength = header->length;
  system.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
  system.dwLoops = ENDLESS;
  return result(waveOutPrepareHeader(device->handle, &system, sizeof system));
}

uint32_t write(WaveOutDevice* device, WaveHeader*) {
  return result(waveOutWrite(device->handle, &device->header, sizeof(WAVEHDR)));
}

uint32_t position(WaveOutDevice* device, uint32_t* bytes) {
  MMTIME time{};
  time.wType = TIME_BYTES;
  if (waveOutGetPosition(device->handle, &time, sizeof time) != MMSYSERR_NOERROR)
    return WAVE_OUT_ERROR;
  if (time.wType == TIME_BYTES) {
    *bytes = time.u.cb;
  } else if (time.wType == TIME_SAMPLES) {  // a driver may answer in frames instead
    *bytes = time.u.sample * OUTPUT_FRAME_BYTES;
  } else {
    return WAVE_OUT_ERROR;
  }
  return WAVE_OUT_OK;
}

uint32_t reset(WaveOutDevice* device) {
  return result(waveOutReset(device->handle));
}

uint32_t unprepare(WaveOutDevice* device, WaveHeader*) {
  return result(waveOutUnprepareHeader(device->handle, &device->header, sizeof(WAVEHDR)));
}

uint32_t close(WaveOutDevice* device) {
  const uint32_t closed = result(waveOutClose(device->handle));
  delete device;
  return closed;
}

}  // namespace

const WaveOutBackend WAVE_OUT_WIN32 = {
    "win32", open, prepare, write, position, position, reset, unprepare, close,
};
