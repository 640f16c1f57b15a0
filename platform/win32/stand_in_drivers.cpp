// STAND-INS until the Win32 drivers land: each fails cleanly, as a system without a display
// or a sound card would (no window, no cursor, no audio device, the box's line on stderr), so
// the Windows build links, its engine, player and memory-driver tests run, and --wav renders.
// Replaced file by file by the real drivers; nothing here is the finished Windows port.
#include <string>
#include <thread>

#include "platform/cursor.h"
#include "platform/file_mapping.h"
#include "platform/font_raster.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "platform/wave_out.h"
#include "platform/win32/win32_drivers.h"
#include "platform/window_backend.h"

namespace {

bool no_window(Window&, ModuleHandle, std::string& error) {
  error = "no display";
  return false;
}
void no_op(Window&) {}
void no_present(Window&, const Rect&) {}
void no_screen(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
}
void no_cursor_pos(Point* point) {
  *point = Point{};
}
void no_capture(Window&, bool) {}
uint64_t clock_ms() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
bool no_key(uintptr_t) {
  return false;
}
bool no_clipboard(Window&, const char*) {
  return false;
}
bool no_event(Window&, uint32_t, WindowEvent*) {
  return false;
}

bool cursor_not_ready() {
  return false;
}
SystemCursor* no_system_cursor(const uint32_t*, uint16_t, uint16_t) {
  return nullptr;
}
SystemCursor* no_arrow() {
  return nullptr;
}
void no_show(SystemCursor*) {}
void no_visible(bool) {}

uint32_t no_device(WaveOutDevice**) {
  return WAVE_OUT_NO_DEVICE;
}
uint32_t device_header(WaveOutDevice*, WaveHeader*) {
  return WAVE_OUT_NO_DEVICE;
}
uint32_t device_position(WaveOutDevice*, uint32_t*) {
  return WAVE_OUT_NO_DEVICE;
}
uint32_t device_only(WaveOutDevice*) {
  return WAVE_OUT_NO_DEVICE;
}

int32_t box_on_stderr(const char* text, const char* caption, uint32_t) {
  message_box_on_stderr(text, caption);
  return IDOK;
}

}  // namespace

const WindowBackend WINDOW_WIN32 = {
    "win32-stand-in", no_window, no_op,         no_op,      no_op,    no_op,  no_op,
    no_present,       no_screen, no_cursor_pos, no_capture, clock_ms, no_key, no_clipboard,
    no_event,
};
const CursorBackend CURSOR_WIN32 = {"win32-stand-in", cursor_not_ready, no_system_cursor, no_arrow,
                                    no_show,          no_visible,       no_show};
const WaveOutBackend WAVE_OUT_WIN32 = {"win32-stand-in", no_device,   device_header, device_header,
                                       device_position,  device_only, device_header, device_only};
const MessageBoxBackend MESSAGE_BOX_WIN32 = {box_on_stderr};
const PlatformDrivers WIN32_DRIVERS = {"win32", &WINDOW_WIN32, &CURSOR_WIN32, &WAVE_OUT_WIN32,
                                       &MESSAGE_BOX_WIN32};

// No system faces yet: every face but "Terminal" is the built-in glyphs.
Font* outline_font_create(const LogFont&) {
  return nullptr;
}
Font* outline_font_from_file(const char*, const LogFont&) {
  return nullptr;
}

// Files open as nothing until the mapping driver lands.
FileHandle open_existing_file(const char*) {
  return FileHandle{};
}
bool file_handle_valid(const FileHandle& file) {
  return file.fd >= 0;
}
uint32_t get_file_size(const FileHandle&) {
  return 0;
}
FileMapping create_file_mapping(const FileHandle&) {
  return FileMapping{};
}
MappedView map_view_of_file(const FileMapping&) {
  return MappedView{};
}
void close_file(FileHandle& file) {
  file = FileHandle{};
}
void close_file_mapping(FileMapping& mapping) {
  mapping = FileMapping{};
}
void unmap_view_of_file(MappedView& view) {
  view = MappedView{};
}

// Threads over the C++ library at normal priority.
struct Thread {
  std::thread thread;
};
Thread* thread_create(void (*entry)(void*), void* argument) {
  return new Thread{std::thread(entry, argument)};
}
bool thread_raise_priority(Thread*) {
  return false;
}
void thread_join(Thread* thread) {
  thread->thread.join();
  delete thread;
}
void sleep_ms(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
