// The wave-out device over SDL2's audio: SDL's callback copies from the looping buffer at
// the play position and counts the bytes it hands over. SDL's device is opened by the write,
// with the buffer in place, and started at once: SDL plays silence from the moment a device
// opens until it is started, and that silence would go out ahead of the first block. The
// played count is the handed count less what SDL and the system behind it still hold, taken as
// two callbacks' worth: the one just handed and the sound server's (or card's) own buffer, which
// SDL asks to hold about one; SDL has no query for it. Its file and dummy drivers hold nothing.
// Implements the whole WaveOutBackend; leaves out device choice (always the default device)
// and every format but 48 kHz 16-bit stereo, which SDL converts to whatever the hardware takes. SDL
// is loaded when a device is first opened, so programs that never play (a WAV render, --info) do
// not map SDL and the dozens of libraries it pulls in, which cost them milliseconds and megabytes.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <new>

#include "platform/sdl/sdl_drivers.h"
#include "platform/wave_out.h"

namespace {

constexpr const char* SDL_LIBRARY = "libSDL2-2.0.so.0";

// What SDL and the system hold beyond the callback's count, in callbacks' worth.
constexpr uint32_t HELD_CALLBACKS = 2;

// SDL's drivers that play nothing out, or write straight to a file: no buffer of their own.
bool holds_nothing(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "disk") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The SDL functions this backend calls, looked up once in the loaded library.
struct SdlAudio {
  decltype(&::SDL_InitSubSystem) InitSubSystem;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem;
  decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&::SDL_LockAudioDevice) LockAudioDevice;
  decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice;
  decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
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
               look_up(library, "SDL_UnlockAudioDevice", sdl.UnlockAudioDevice) &&
               look_up(library, "SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver);
  return sdl;
}

// Loaded by the first open; every other call follows a successful open.
const SdlAudio& sdl_audio() {
  static const SdlAudio sdl = load_sdl();
  return sdl;
}

}  // namespace

struct WaveOutDevice {
  SDL_AudioDeviceID id = 0;  // 0 until the write opens SDL's device
  uint32_t held = 0;         // bytes SDL and the system hold beyond those counted as played
  bool played_any = false;   // the handed count has passed `held`; only the played query uses it
  // Written while SDL's callback cannot run: before the write opens SDL's device, or paused
  // under its device lock.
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
  *out = device;
  return WAVE_OUT_OK;
}

uint32_t sdl_prepare(WaveOutDevice*, WaveHeader* header) {
  return header && header->data && header->length % OUTPUT_FRAME_BYTES == 0 ? WAVE_OUT_OK
                                                                            : WAVE_OUT_ERROR;
}

// Opens SDL's device on the buffer and starts it; one write per open device.
uint32_t sdl_write(WaveOutDevice* device, WaveHeader* header) {
  if (device->id != 0) return WAVE_OUT_ERROR;
  const SdlAudio& sdl = sdl_audio();
  device->data = static_cast<const uint8_t*>(header->data);
  device->length = header->length;
  device->bytes.store(0, std::memory_order_relaxed);
  device->playing = true;  // before SDL's thread exists, which the open starts
  SDL_AudioSpec want{};
  want.freq = OUTPUT_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = OUTPUT_CHANNELS;
  want.samples = SDL_CALLBACK_FRAMES;
  want.callback = feed;
  want.userdata = device;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts, so the callback always sees our format.
  const SDL_AudioDeviceID id = sdl.OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    device->playing = false;
    return WAVE_OUT_ERROR;
  }
  sdl.PauseAudioDevice(id, 0);  // at once: every buffer SDL plays paused is silence
  device->id = id;
  device->held = holds_nothing(sdl.GetCurrentAudioDriver())
                     ? 0
                     : HELD_CALLBACKS * SDL_CALLBACK_FRAMES * OUTPUT_FRAME_BYTES;
  return WAVE_OUT_OK;
}

uint32_t sdl_position(WaveOutDevice* device, uint32_t* bytes) {
  *bytes = device->bytes.fetch_add(0, std::memory_order_acq_rel);
  return WAVE_OUT_OK;
}

uint32_t sdl_played(WaveOutDevice* device, uint32_t* bytes) {
  const uint32_t handed = device->bytes.fetch_add(0, std::memory_order_acq_rel);
  // Wrapping like the handed count, once that has first passed what is held.
  if (handed >= device->held) device->played_any = true;
  *bytes = device->played_any ? handed - device->held : 0;
  return WAVE_OUT_OK;
}

uint32_t sdl_reset(WaveOutDevice* device) {
  if (device->id == 0) {
    device->bytes.store(0, std::memory_order_relaxed);
    return WAVE_OUT_OK;
  }
  sdl_audio().PauseAudioDevice(device->id, 1);
  sdl_audio().LockAudioDevice(device->id);
  device->playing = false;
  device->data = nullptr;
  device->length = 0;
  device->bytes.store(0, std::memory_order_relaxed);
  device->played_any = false;
  sdl_audio().UnlockAudioDevice(device->id);
  return WAVE_OUT_OK;
}

uint32_t sdl_unprepare(WaveOutDevice* device, WaveHeader*) {
  // The buffer may go away after this: make sure the callback no longer reads it.
  return device->playing ? WAVE_OUT_ERROR : WAVE_OUT_OK;
}

uint32_t sdl_close(WaveOutDevice* device) {
  if (device->id != 0) sdl_audio().CloseAudioDevice(device->id);  // waits for SDL's thread
  delete device;
  sdl_audio().QuitSubSystem(SDL_INIT_AUDIO);
  return WAVE_OUT_OK;
}

}  // namespace

const WaveOutBackend WAVE_OUT_SDL = {
    "sdl",      sdl_open,  sdl_prepare,   sdl_write, sdl_position,
    sdl_played, sdl_reset, sdl_unprepare, sdl_close,
};
