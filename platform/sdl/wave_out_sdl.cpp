// The wave-out device over SDL2's audio: SDL's callback copies from the looping buffer at
// the play position and counts the bytes it hands over. Implements the whole WaveOutBackend;
// leaves out device choice (always the default device) and every format but 48 kHz 16-bit
// stereo, which SDL converts to whatever the hardware takes. SDL is loaded when a device is
// first opened, so programs that never play (a WAV render, --info) do not map SDL and the
// dozens of libraries it pulls in, which cost them milliseconds and megabytes.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <new>

#include "platform/sdl/sdl_drivers.h"
#include "platform/wave_out.h"

namespace {

// Frames SDL asks for per callback: small, so the position moves in fine steps.
constexpr Uint16 CALLBACK_FRAMES = 512;

constexpr const char* SDL_LIBRARY = "libSDL2-2.0.so.0";

// The SDL functions this backend calls, looked up once in the loaded library.
struct SdlAudio {
  decltype(&::SDL_InitSubSystem) InitSubSystem;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem;
  decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&::SDL_LockAudioDevice) LockAudioDevice;
  decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice;
  bool loaded;
};

template <typename Function>
bool look_up(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

SdlAudio load_sdl() {
  SdlAudio sdl{};
  // Never closed: SDL keeps threads and handlers of its own while the program runs.
  void* library = dlopen(SDL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!library) return sdl;
  sdl.loaded = look_up(library, "SDL_InitSubSystem", sdl.InitSubSystem) &&
               look_up(library, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
               look_up(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
               look_up(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice) &&
               look_up(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
               look_up(library, "SDL_LockAudioDevice", sdl.LockAudioDevice) &&
               look_up(library, "SDL_UnlockAudioDevice", sdl.UnlockAudioDevice);
  return sdl;
}

// Loaded by the first open; every other call follows a successful open.
const SdlAudio& sdl_audio() {
  static const SdlAudio sdl = load_sdl();
  return sdl;
}

}  // namespace

struct WaveOutDevice {
  SDL_AudioDeviceID id = 0;
  // Written while SDL's callback cannot run (device paused, under SDL's device lock).
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  bool playing = false;
  // Bytes handed to SDL since the write; wraps. The callback and the render thread's query both
  // change it with an acquire-release read-modify-write, so each side's buffer accesses are
  // ordered before the other's next ones.
  std::atomic<uint32_t> bytes{0};
};

namespace {

// Runs on SDL's audio thread. Real-time rules: never blocks, never allocates, takes no lock
// and makes no system call; it only copies from the buffer and adds to `bytes`.
void feed(void* user, Uint8* stream, int length) {
  auto* device = static_cast<WaveOutDevice*>(user);
  if (!device->playing || device->length == 0) {
    std::memset(stream, 0, static_cast<size_t>(length));
    return;
  }
  const uint32_t handed = static_cast<uint32_t>(length);
  uint32_t offset = device->bytes.load(std::memory_order_acquire) % device->length;
  uint32_t done = 0;
  while (done < handed) {
    uint32_t chunk = device->length - offset;
    if (chunk > handed - done) chunk = handed - done;
    std::memcpy(stream + done, device->data + offset, chunk);
    done += chunk;
    offset = 0;  // the buffer loops
  }
  device->bytes.fetch_add(handed, std::memory_order_acq_rel);
}

uint32_t sdl_open(WaveOutDevice** out) {
  const SdlAudio& sdl = sdl_audio();
  if (!sdl.loaded || sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) return WAVE_OUT_ERROR;
  auto* device = new (std::nothrow) WaveOutDevice;
  if (!device) {
    sdl.QuitSubSystem(SDL_INIT_AUDIO);
    return WAVE_OUT_ERROR;
  }
  SDL_AudioSpec want{};
  want.freq = OUTPUT_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = OUTPUT_CHANNELS;
  want.samples = CALLBACK_FRAMES;
  want.callback = feed;
  want.userdata = device;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts, so the callback always sees our format.
  device->id = sdl.OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device->id == 0) {
    delete device;
    sdl.QuitSubSystem(SDL_INIT_AUDIO);
    return WAVE_OUT_ERROR;
  }
  *out = device;
  return WAVE_OUT_OK;
}

uint32_t sdl_prepare(WaveOutDevice*, WaveHeader* header) {
  return header && header->data && header->length % OUTPUT_FRAME_BYTES == 0 ? WAVE_OUT_OK
                                                                            : WAVE_OUT_ERROR;
}

uint32_t sdl_write(WaveOutDevice* device, WaveHeader* header) {
  sdl_audio().LockAudioDevice(device->id);
  device->data = static_cast<const uint8_t*>(header->data);
  device->length = header->length;
  device->bytes.store(0, std::memory_order_relaxed);
  device->playing = true;
  sdl_audio().UnlockAudioDevice(device->id);
  sdl_audio().PauseAudioDevice(device->id, 0);
  return WAVE_OUT_OK;
}

uint32_t sdl_position(WaveOutDevice* device, uint32_t* bytes) {
  *bytes = device->bytes.fetch_add(0, std::memory_order_acq_rel);
  return WAVE_OUT_OK;
}

uint32_t sdl_reset(WaveOutDevice* device) {
  sdl_audio().PauseAudioDevice(device->id, 1);
  sdl_audio().LockAudioDevice(device->id);
  device->playing = false;
  device->data = nullptr;
  device->length = 0;
  device->bytes.store(0, std::memory_order_relaxed);
  sdl_audio().UnlockAudioDevice(device->id);
  return WAVE_OUT_OK;
}

uint32_t sdl_unprepare(WaveOutDevice* device, WaveHeader*) {
  // The buffer may go away after this: make sure the callback no longer reads it.
  return device->playing ? WAVE_OUT_ERROR : WAVE_OUT_OK;
}

uint32_t sdl_close(WaveOutDevice* device) {
  sdl_audio().CloseAudioDevice(device->id);  // waits for SDL's audio thread to end
  delete device;
  sdl_audio().QuitSubSystem(SDL_INIT_AUDIO);
  return WAVE_OUT_OK;
}

}  // namespace

const WaveOutBackend WAVE_OUT_SDL = {
    "sdl", sdl_open, sdl_prepare, sdl_write, sdl_position, sdl_reset, sdl_unprepare, sdl_close,
};
