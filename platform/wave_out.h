// The wave-out device: 48000 Hz, 2 channels, 16-bit PCM on the system's default output,
// playing one prepared buffer in an endless loop. Every call returns 0 on success and a
// non-zero code on failure, so callers can treat it like any system call.
//
// Drivers (SDL2, Win32, memory) are tables of these operations; platform_use() (drivers.h)
// picks the process's bundle and the free functions below go through it.
#pragma once

#include <cstdint>

// The output format, which the whole engine renders in.
constexpr uint32_t OUTPUT_RATE = 48000;  // frames per second
constexpr uint32_t OUTPUT_CHANNELS = 2;  // left, then right
constexpr uint32_t OUTPUT_BITS = 16;     // signed samples
constexpr uint32_t OUTPUT_FRAME_BYTES = OUTPUT_CHANNELS * OUTPUT_BITS / 8;

// Result codes.
constexpr uint32_t WAVE_OUT_OK = 0;
constexpr uint32_t WAVE_OUT_ERROR = 1;         // the system refused
constexpr uint32_t WAVE_OUT_NO_DEVICE = 2;     // no device is open (a failed open)
constexpr uint32_t WAVE_OUT_NOT_PREPARED = 3;  // write of a buffer that was not prepared

// The one buffer handed to the device. The caller owns `data` and keeps it alive and in
// place from prepare to unprepare.
struct WaveHeader {
  void* data;         // frames of 16-bit left, right samples
  uint32_t length;    // bytes, a whole number of frames
  uint32_t prepared;  // set by prepare, cleared by unprepare
};

struct WaveOutDevice;  // a backend's open device

struct WaveOutBackend {
  const char* name;
  // Opens the default device stopped. *device stays null when the open fails.
  uint32_t (*open)(WaveOutDevice** device);
  uint32_t (*prepare)(WaveOutDevice* device, WaveHeader* header);
  // Starts playing the prepared buffer again and again from its first byte.
  uint32_t (*write)(WaveOutDevice* device, WaveHeader* header);
  // Bytes the device has taken from the buffer since the write: a 32-bit count that wraps. Once
  // taken, the buffer's bytes may be written again. Left as it was on failure.
  uint32_t (*position)(WaveOutDevice* device, uint32_t* bytes);
  // Bytes the device has played out since the write, never more than `position`: where a
  // device copies ahead into buffers of its own (a sound server's), what they still hold is
  // not yet played. A 32-bit count that wraps; left as it was on failure.
  uint32_t (*played)(WaveOutDevice* device, uint32_t* bytes);
  // Stops playing and forgets the buffer's place; the position goes back to 0.
  uint32_t (*reset)(WaveOutDevice* device);
  uint32_t (*unprepare)(WaveOutDevice* device, WaveHeader* header);
  // Releases the device; it must not be used again.
  uint32_t (*close)(WaveOutDevice* device);
};

uint32_t wave_out_open(WaveOutDevice** device);
uint32_t wave_out_prepare(WaveOutDevice* device, WaveHeader* header);
uint32_t wave_out_write(WaveOutDevice* device, WaveHeader* header);
uint32_t wave_out_position(WaveOutDevice* device, uint32_t* bytes);
uint32_t wave_out_played(WaveOutDevice* device, uint32_t* bytes);
uint32_t wave_out_reset(WaveOutDevice* device);
uint32_t wave_out_unprepare(WaveOutDevice* device, WaveHeader* header);
uint32_t wave_out_close(WaveOutDevice* device);
