#include "apps/module_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "module/song.h"
#include "platform/file_descriptor.h"
#include "platform/file_read.h"
#include "resources/builtin_module.h"

namespace {

constexpr const char* STANDARD_INPUT_NAME = "-";
constexpr size_t BYTES_PER_MIB = 1024 * 1024;

// Reads `file` to its end into `bytes`, refusing more than the heap could ever hold.
bool read_whole(int file, std::vector<uint8_t>& bytes, std::string& reason) {
  int error = 0;
  const FileRead read = read_open_file(file, MAX_HEAP_BYTES, bytes, &error);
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
  return vantorell::Module::from_memory(input.source, input.size);
}

bool open_module_input(const char* file_name, ModuleInput& input, std::string& reason) {
  if (!file_name) {
    input.source = BUILTIN_MODULE;
    input.size = BUILTIN_MODULE_SIZE;
    input.label = "built-in module";
    return true;
  }
  input.label = file_name;
  const bool standard_input = std::strcmp(file_name, STANDARD_INPUT_NAME) == 0;
  if (standard_input) input.label = "standard input";
  const int file = standard_input ? STDIN_FILENO : open_read_only(file_name);
  if (file < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // Named or piped in, the bytes are read whole and loaded from memory: the same bytes then load
  // alike whichever way they come, also where they end short of what their headers claim.
  const bool read = read_whole(file, input.bytes, reason);
  if (!standard_input) ::close(file);
  if (!read) return false;
  input.source = input.bytes.data();
  input.size = input.bytes.size();
  return true;
}

std::vector<const char*> module_names(const Options& options) {
  if (options.builtin) return {nullptr};
  return options.files;
}
