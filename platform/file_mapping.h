// A text file opened read-only and mapped whole into memory, in the steps the system offers
// for it: open, size, mapping, view, and their release. The handles may be closed before the
// view is unmapped; the view keeps what it needs alive.
//
// Read sharing: the system refuses a file that another process holds open for writing. POSIX
// has no such refusal (locks are advisory), so such a file opens like any other.
#pragma once

#include <cstddef>
#include <cstdint>

// An open file. Invalid when fd is negative.
struct FileHandle {
  int fd = -1;
};

// A read-only mapping of a whole file. Empty (size 0, fd negative) when the file could not be
// mapped, as with a file of length zero.
struct FileMapping {
  int fd = -1;        // a duplicate of the file's descriptor, kept for the view
  uint64_t size = 0;  // bytes
};

// A mapped view: the file's bytes, read-only. Null data when nothing could be mapped.
struct MappedView {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING): invalid when the file is
// absent, not readable or not a regular file (a directory opens as nothing, as there).
FileHandle open_existing_file(const char* name);
bool file_handle_valid(const FileHandle& file);

// GetFileSize: the low 32 bits of the file's size; 0 for an invalid handle.
uint32_t get_file_size(const FileHandle& file);

// CreateFileMappingA(file, PAGE_READONLY, 0, 0): a mapping of the whole file.
FileMapping create_file_mapping(const FileHandle& file);

// MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0): the whole file.
MappedView map_view_of_file(const FileMapping& mapping);

// CloseHandle for the file and for the mapping; UnmapViewOfFile. Each leaves its argument
// empty, so a second release does nothing.
void close_file(FileHandle& file);
void close_file_mapping(FileMapping& mapping);
void unmap_view_of_file(MappedView& view);
