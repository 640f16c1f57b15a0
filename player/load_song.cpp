#include "player/load_song.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "player/sources.h"

namespace {

void set_reason(LoadError* error, const char* text) {
  if (error) std::snprintf(error->text, sizeof error->text, "%s", text);
}

}  // namespace

uint32_t load_song(Song& song, Heap* heap, const void* source, uintptr_t size_or_module,
                   uint32_t flags, LoadError* error) {
  const SourceTable& table = choose_source_table(flags);
  SourceState state;
  table.open(state, source, size_or_module);
  // A file that cannot be opened would only read as an empty module; the system's reason
  // tells the user more.
  if (&table == &FILE_SOURCE && state.file.file < 0) {
    set_reason(error, std::strerror(errno));
    return 0;
  }
  Source opened{table, state};
  uint8_t header[XM_HEADER_SIZE] = {};
  uint32_t loaded = 0;
  errno = 0;
  if (opened.read(header, XM_HEADER_SIZE) == 0)
    set_reason(error, errno != 0 ? std::strerror(errno) : "empty");  // a directory, say
  else
    loaded = xm_load(song, header, opened, heap, error);
  table.close(state);
  return loaded;
}
