// The file and its mapping over POSIX open, fstat and mmap. The mapping record holds its own
// duplicate of the descriptor, so closing the file first leaves the mapping usable; mmap keeps
// the pages after every descriptor is closed, so the view outlives both handles.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_mapping.h"

FileHandle open_existing_file(const char* name) {
  FileHandle file;
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return file;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return file;
  }
  file.fd = fd;
  return file;
}

bool file_handle_valid(const FileHandle& file) {
  return file.fd >= 0;
}

uint32_t get_file_size(const FileHandle& file) {
  struct stat info {};
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(info.st_size));
}

FileMapping create_file_mapping(const FileHandle& file) {
  FileMapping mapping;
  struct stat info {};
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || info.st_size <= 0) return mapping;
  int fd = ::fcntl(file.fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return mapping;
  mapping.fd = fd;
  mapping.size = static_cast<uint64_t>(info.st_size);
  return mapping;
}

MappedView map_view_of_file(const FileMapping& mapping) {
  MappedView view;
  if (mapping.fd < 0 || mapping.size == 0 || mapping.size > SIZE_MAX) return view;
  auto size = static_cast<size_t>(mapping.size);
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, mapping.fd, 0);
  if (data == MAP_FAILED) return view;
  view.data = static_cast<const uint8_t*>(data);
  view.size = size;
  return view;
}

void close_file(FileHandle& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
}

void close_file_mapping(FileMapping& mapping) {
  if (mapping.fd >= 0) ::close(mapping.fd);
  mapping = FileMapping{};
}

void unmap_view_of_file(MappedView& view) {
  if (view.data) ::munmap(const_cast<uint8_t*>(view.data), view.size);
  view = MappedView{};
}
