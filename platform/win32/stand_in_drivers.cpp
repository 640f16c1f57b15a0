// STAND-INS for what the Win32 drivers do not give through the driver tables yet: the window
// (the system's own dialog manager, win32/window_win32.cpp, runs the whole window contract
// itself and is not yet a driver beside the in-memory one) fails cleanly with "no display",
// and files do not map, as a system without them would. Nothing here is the finished port.
#include <chrono>
#include <string>

#include "platform/file_mapping.h"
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

}  // namespace

const WindowBackend WINDOW_WIN32 = {
    "win32-stand-in", no_window, no_op,         no_op,      no_op,    no_op,  no_op,
    no_present,       no_screen, no_cursor_pos, no_capture, clock_ms, no_key, no_clipboard,
    no_event,
};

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
