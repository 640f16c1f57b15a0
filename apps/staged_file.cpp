#include "apps/staged_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "apps/output_streams.h"

namespace {

constexpr char TEMPORARY_PATTERN[] = "-XXXXXX.part";
constexpr int TEMPORARY_SUFFIX_LENGTH = 5;  // ".part", after the six letters mkstemps fills
constexpr mode_t NEW_FILE_MODE = 0666;      // as fopen creates files, before the umask
constexpr mode_t PERMISSION_BITS = 07777;

bool refuse(std::string& reason, int error_number) {
  reason = std::strerror(error_number);
  return false;
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return NEW_FILE_MODE & ~mask;
}

}  // namespace

bool staged_open(StagedFile& staged, const char* path, std::string& reason) {
  staged = {};
  staged.path = path;
  mode_t mode = 0;
  struct stat target {};
  if (stat(path, &target) == 0) {
    if (S_ISDIR(target.st_mode)) return refuse(reason, EISDIR);
    if (!S_ISREG(target.st_mode)) {
      staged.file = std::fopen(path, "wb");
      return staged.file != nullptr || refuse(reason, errno);
    }
    if (access(path, W_OK) != 0) return refuse(reason, errno);
    // Through a link, the file it points to is replaced, and the link stays.
    if (char* real = realpath(path, nullptr)) {
      staged.path = real;
      std::free(real);
    }
    mode = target.st_mode & PERMISSION_BITS;
  } else {
    mode = new_file_mode();
  }

  std::string pattern = staged.path + TEMPORARY_PATTERN;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemps(name.data(), TEMPORARY_SUFFIX_LENGTH);
  if (descriptor < 0) return refuse(reason, errno);
  staged.temporary = name.data();
  if (fchmod(descriptor, mode) == 0) staged.file = fdopen(descriptor, "wb");
  if (!staged.file) {
    const int error_number = errno;
    close(descriptor);
    staged_discard(staged);
    return refuse(reason, error_number);
  }
  return true;
}

bool staged_commit(StagedFile& staged, std::string& reason) {
  int error_number = 0;
  bool written = output_closed(staged.file, error_number);
  staged.file = nullptr;
  if (written && !staged.temporary.empty() &&
      std::rename(staged.temporary.c_str(), staged.path.c_str()) != 0) {
    written = false;
    error_number = errno;
  }
  if (!written) {
    staged_discard(staged);
    reason = error_number != 0 ? std::strerror(error_number) : "write error";
    return false;
  }
  staged.temporary.clear();
  return true;
}

void staged_discard(StagedFile& staged) {
  if (staged.file) std::fclose(staged.file);
  staged.file = nullptr;
  if (!staged.temporary.empty()) unlink(staged.temporary.c_str());
  staged.temporary.clear();
}
