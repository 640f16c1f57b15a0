#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "apps/output_streams.h"
#include "apps/staged_file.h"
#include "apps/staged_file_system.h"

namespace {

// Short, so that beside any name a folder can hold it fits too.
constexpr char TEMPORARY_PATTERN[] = ".vantorell-XXXXXX.part";
constexpr int MAX_LINK_HOPS = 40;           // as the system counts before ELOOP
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

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows `path` through its links to the name the output really goes to, also when the last
// link points at nothing yet (the file is then created there). Empty with `error_number` set
// for a loop, or a link to a standard stream that was closed when the program started.
std::string follow_links(const std::string& path, int& error_number) {
  std::string current = path;
  for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
    if (names_closed_standard_stream(current.c_str())) {
      error_number = EBADF;
      return {};
    }
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = readlink(current.c_str(), target.data(), PATH_MAX);
    if (length < 0) return current;
    const std::string next(target.data(), static_cast<size_t>(length));
    current = next.front() == '/' ? next : folder_of(current) + "/" + next;
  }
  error_number = ELOOP;
  return {};
}

}  // namespace

bool staged_open(StagedFile& staged, const char* path, std::string& reason) {
  staged = {};
  int link_error = 0;
  staged.path = follow_links(path, link_error);
  if (staged.path.empty()) return refuse(reason, link_error);
  mode_t mode = 0;
  struct stat target {};
  if (stat(staged.path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) return refuse(reason, EISDIR);
    if (!S_ISREG(target.st_mode)) {
      staged.file = std::fopen(staged.path.c_str(), "wb");
      return staged.file != nullptr || refuse(reason, errno);
    }
    if (access(staged.path.c_str(), W_OK) != 0) return refuse(reason, errno);
    mode = target.st_mode & PERMISSION_BITS;
  } else {
    mode = new_file_mode();
  }

  std::string pattern = folder_of(staged.path) + "/" + TEMPORARY_PATTERN;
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

bool replace_file(const std::string& from, const std::string& to, std::string& reason) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  return refuse(reason, errno);
}

void remove_file(const std::string& name) {
  unlink(name.c_str());
}
