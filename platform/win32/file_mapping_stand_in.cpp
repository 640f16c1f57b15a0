// STAND-IN until a mapping driver over CreateFileMappingA lands: files open as nothing. The
// programs do not map files (each reads its own copy, file_read.h); only the mapping's own
// tests would, and they stay Linux-only.
#include "platform/file_mapping.h"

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
