#include "engine/load_module.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "module/file_source.h"
#include "module/xm_layout.h"

namespace {

LoadFailure fail(LoadError& error, LoadFailure failure, const char* text) {
  std::snprintf(error.text, sizeof error.text, "%s", text);
  return failure;
}

// A file that is not XM at all fails on whatever its bytes happen to say ("song length 0"),
// which reads as nonsense; the missing identification is the reason a user can act on. Files
// that load without it still load: many writers got the text wrong.
bool lacks_identification(const uint8_t* header) {
  return std::memcmp(header, XM_IDENTIFICATION, XM_IDENTIFICATION_BYTES) != 0;
}

}  // namespace

LoadFailure load_module(Song& song, Heap* heap, const SourceTable& table, const void* source,
                        uintptr_t size_or_module, LoadError& error) {
  error.text[0] = '\0';
  SourceState state;
  table.open(state, source, size_or_module);
  // A file that cannot be opened would only read as an empty module; the system's reason
  // tells the user more.
  if (&table == &FILE_SOURCE && state.file.file < 0)
    return fail(error, LoadFailure::OPEN, std::strerror(errno));
  Source opened{table, state};
  uint8_t header[XM_HEADER_SIZE] = {};
  LoadFailure failure = LoadFailure::NONE;
  errno = 0;
  if (opened.read(header, XM_HEADER_SIZE) == 0) {
    // A directory, say, or an error of the caller's reader.
    failure = errno != 0 || state.custom.failed
                  ? fail(error, LoadFailure::READ, errno != 0 ? std::strerror(errno) : "read error")
                  : fail(error, LoadFailure::MODULE, "empty");
  } else if (!xm_load(song, header, opened, heap, &error)) {
    failure = state.custom.failed                             ? LoadFailure::READ
              : std::strcmp(error.text, "out of memory") == 0 ? LoadFailure::MEMORY
                                                              : LoadFailure::MODULE;
    if (failure == LoadFailure::MODULE && lacks_identification(header))
      fail(error, failure, NOT_XM_REASON);
  }
  table.close(state);
  return failure;
}
