// Whole-file reading over CreateFileA, GetFileType and ReadFile. The errno that callers print
// is made from the system's error code for the few cases a user meets.
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_read.h"

// After every project header (platform/windows_names.h).
#include <windows.h>

namespace {

constexpr size_t READ_STEP = 1 << 20;
constexpr size_t BYTES_PER_MIB = 1 << 20;

// Codes not listed become EIO, so a failure always has an errno to print.
int errno_from(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

// Every failure leaves `bytes` empty, so a caller never sees half a file. `error_number` may be
// null.
FileRead fail(FileRead result, int error, std::vector<uint8_t>& bytes, int* error_number) {
  bytes.clear();
  bytes.shrink_to_fit();
  if (error_number) *error_number = error;
  return result;
}

// Reads from the handle's current position to its end, growing `bytes` by one step at a time. The
// handle stays open for the caller to close.
FileRead read_handle(HANDLE handle, size_t limit, std::vector<uint8_t>& bytes, int* error_number) {
  bytes.clear();
  for (;;) {
    const size_t have = bytes.size();
    // One byte past the limit tells a file of exactly `limit` bytes from a larger one.
    const size_t room = std::min(READ_STEP, limit + 1 - have);
    // Room is made first and cut back to what arrived. With a limit of 10, the first read asks for
    // 11 bytes: a 10-byte file then gets one more read of 1 byte, which returns 0 and ends the
    // loop, while an 11-byte file is too large.
    bytes.resize(have + room);
    DWORD n = 0;
    if (!ReadFile(handle, bytes.data() + have, static_cast<DWORD>(room), &n, nullptr)) {
      const DWORD error = GetLastError();
      bytes.resize(have);
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;  // the writer left
      return fail(FileRead::READ_FAILED, errno_from(error), bytes, error_number);
    }
    bytes.resize(have + n);
    if (bytes.size() > limit) return fail(FileRead::TOO_LARGE, 0, bytes, error_number);
    // A short read is not the end; only a read of no bytes is.
    if (n == 0) break;
  }
  bytes.shrink_to_fit();
  if (error_number) *error_number = 0;
  return FileRead::OK;
}

}  // namespace

// The descriptor keeps ownership of the handle, so nothing is closed here.
FileRead read_to_end(int fd, size_t limit, std::vector<uint8_t>& bytes, int* error_number) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE)
    return fail(FileRead::READ_FAILED, EBADF, bytes, error_number);
  return read_handle(handle, limit, bytes, error_number);
}

FileRead read_whole_file(const char* name, size_t limit, std::vector<uint8_t>& bytes,
                         int* error_number) {
  bytes.clear();
  // Sharing for writing lets a file open that another program is still writing to.
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // A directory cannot be opened as a file; it is no regular file either way.
    const DWORD error = GetLastError();
    // The open's error is saved by now, since this call may replace it.
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return fail(FileRead::NOT_REGULAR, 0, bytes, error_number);
    return fail(FileRead::CANNOT_OPEN, errno_from(error), bytes, error_number);
  }
  FileRead result = FileRead::OK;
  LARGE_INTEGER size{};
  // Pipes and consoles are turned away here, though read_to_end has no such check.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    result = fail(FileRead::NOT_REGULAR, 0, bytes, error_number);
  } else if (!GetFileSizeEx(file, &size)) {
    result = fail(FileRead::READ_FAILED, errno_from(GetLastError()), bytes, error_number);
  } else if (static_cast<uint64_t>(size.QuadPart) > limit) {
    // Refused by its size before anything is read; read_handle still checks the limit, in case the
    // file grows meanwhile.
    result = fail(FileRead::TOO_LARGE, 0, bytes, error_number);
  } else {
    bytes.reserve(static_cast<size_t>(size.QuadPart));
    result = read_handle(file, limit, bytes, error_number);
  }
  CloseHandle(file);
  return result;
}

// `error_number` matters only for CANNOT_OPEN and READ_FAILED, and `limit` only for TOO_LARGE.
const char* file_read_reason(FileRead result, int error_number, size_t limit) {
  static std::string larger;
  switch (result) {
    case FileRead::OK:
      return "";
    case FileRead::NOT_REGULAR:
      return "not a regular file";
    case FileRead::TOO_LARGE:
      // Kept in the static string so the pointer outlives the call; the next TOO_LARGE text
      // replaces it. The division rounds down: 1572864 bytes reads as 1 MiB.
      larger = "larger than " + std::to_string(limit / BYTES_PER_MIB) + " MiB";
      return larger.c_str();
    case FileRead::CANNOT_OPEN:
    case FileRead::READ_FAILED:
      break;
  }
  return std::strerror(error_number);
}
