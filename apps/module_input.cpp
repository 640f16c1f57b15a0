#include "apps/module_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "module/song.h"
#include "platform/file_read.h"
#include "player/sources.h"
#include "resources/builtin_module.h"

namespace {

constexpr const char* STANDARD_INPUT_NAME = "-";
constexpr size_t BYTES_PER_MIB = 1024 * 1024;

bool can_seek(int file) {
  struct stat status {};
  return ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && ::lseek(file, 0, SEEK_CUR) >= 0;
}

// Reads `file` to its end into `bytes`, refusing more than the heap could ever hold.
bool read_whole(int file, std::vector<uint8_t>& bytes, std::string& reason) {
  int error = 0;
  const FileRead read = read_to_end(file, MAX_HEAP_BYTES, bytes, &error);
  if (read == FileRead::TOO_LARGE) {
    reason = "larger than " + std::to_string(MAX_HEAP_BYTES / BYTES_PER_MIB) +
             " MiB, more than a module can load";
  } else if (read != FileRead::OK) {
    reason = std::strerror(error);
  }
  return read == FileRead::OK;
}

}  // namespace

vantorell::Module load_module_input(const ModuleInput& input) {
  if (input.flags & PLAY_FROM_FILE)
    return vantorell::Module::from_file(static_cast<const char*>(input.source));
  // An empty input read whole has no bytes to point at, but it is an empty module, which the
  // loader names as such, not a missing one.
  static const uint8_t NO_BYTES[1] = {};
  const void* bytes = input.size_or_module > 0 ? input.source : NO_BYTES;
  return vantorell::Module::from_memory(bytes, input.size_or_module);
}

bool open_module_input(const char* file_name, ModuleInput& input, std::string& reason) {
  if (!file_name) {
    input.source = BUILTIN_MODULE;
    input.size_or_module = BUILTIN_MODULE_SIZE;
    input.flags = PLAY_FROM_MEMORY;
    input.label = "built-in module";
    return true;
  }
  input.label = file_name;
  const bool standard_input = std::strcmp(file_name, STANDARD_INPUT_NAME) == 0;
  if (standard_input) input.label = "standard input";
  const int file = standard_input ? STDIN_FILENO : ::open(file_name, O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // Standard input is read whole whatever it is: the loader opens files by name.
  if (!standard_input && can_seek(file)) {
    ::close(file);
    input.source = file_name;
    input.flags = PLAY_FROM_FILE;
    return true;
  }
  const bool read = read_whole(file, input.bytes, reason);
  if (!standard_input) ::close(file);
  if (!read) return false;
  input.source = input.bytes.data();
  input.size_or_module = input.bytes.size();
  input.flags = PLAY_FROM_MEMORY;
  return true;
}

std::vector<const char*> module_names(const Options& options) {
  if (options.builtin) return {nullptr};
  return options.files;
}
