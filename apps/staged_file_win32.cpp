// The staged output file on Windows: the temporary file beside the full path
// ("OUT.wav-1A2B3C.part"), made with an exclusive create, and renamed over an existing file
// with MoveFileExA(MOVEFILE_REPLACE_EXISTING), which std::rename will not do there. Device
// names (NUL, CON) and other outputs that are not files are written in place.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "apps/staged_file.h"
#include "apps/staged_file_system.h"

// After every project header (platform/windows_names.h).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

constexpr int NAME_ATTEMPTS = 100;
constexpr DWORD NAME_DIGITS_MASK = 0xFFFFFF;  // six hexadecimal digits

bool refuse(std::string& reason, int error_number) {
  reason = std::strerror(error_number);
  return false;
}

std::string system_reason(DWORD error) {
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, text, sizeof text, nullptr);
  std::string reason(text, length);
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
    reason.pop_back();
  return reason.empty() ? "error " + std::to_string(error) : reason;
}

std::string full_path(const char* path) {
  char full[MAX_PATH * 4] = {};
  const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
  return length > 0 && length < sizeof full ? std::string(full, length) : std::string(path);
}

// A name nobody has: the process, the clock and a counter, tried until a create succeeds.
int create_temporary(const std::string& path, std::string& name) {
  static DWORD counter = 0;
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    const DWORD mix = (GetCurrentProcessId() * 2654435761u) ^ GetTickCount() ^ (++counter * 40503u);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%06lX.part",
                  static_cast<unsigned long>(mix & NAME_DIGITS_MASK));
    name = path + suffix;
    const int descriptor =
        ::_open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

}  // namespace

bool staged_open(StagedFile& staged, const char* path, std::string& reason) {
  staged = {};
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return refuse(reason, EISDIR);
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return refuse(reason, EACCES);
  }
  struct _stat64 target {};
  const bool exists = ::_stat64(path, &target) == 0;
  if ((exists && (target.st_mode & _S_IFMT) != _S_IFREG) ||
      (!exists && attributes != INVALID_FILE_ATTRIBUTES)) {
    staged.path = path;  // a device: nothing to rename over
    staged.file = std::fopen(path, "wb");
    return staged.file != nullptr || refuse(reason, errno);
  }
  staged.path = full_path(path);
  std::string name;
  const int descriptor = create_temporary(staged.path, name);
  if (descriptor < 0) return refuse(reason, errno);
  staged.temporary = name;
  staged.file = ::_fdopen(descriptor, "wb");
  if (!staged.file) {
    const int error_number = errno;
    ::_close(descriptor);
    staged_discard(staged);
    return refuse(reason, error_number);
  }
  return true;
}

// std::rename will not replace an existing file here.
bool replace_file(const std::string& from, const std::string& to, std::string& reason) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  reason = system_reason(GetLastError());
  return false;
}

void remove_file(const std::string& name) {
  DeleteFileA(name.c_str());
}
