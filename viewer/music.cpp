#include "viewer/music.h"

#include <cstdio>
#include <vector>

#include "module/song.h"
#include "platform/file_read.h"
#include "player/player.h"
#include "resources/builtin_module.h"

void start_music(const ViewerState& state) {
  if (!state.music_file) {
    player_play(BUILTIN_MODULE, BUILTIN_MODULE_SIZE, PLAY_FROM_MEMORY);
    return;
  }
  // Read here rather than opened by the loader, so that a FIFO or a device never holds up the
  // window: the loader copies what it keeps, and the bytes go when the window has its music.
  std::vector<uint8_t> module;
  int error = 0;
  const FileRead read = read_whole_file(state.music_file, MAX_HEAP_BYTES, module, &error);
  if (read != FileRead::OK) {
    std::fprintf(stderr, "vantorell: %s: %s\n", state.music_file,
                 file_read_reason(read, error, MAX_HEAP_BYTES));
    return;
  }
  if (player_play(module.data(), module.size(), PLAY_FROM_MEMORY) == 0) {
    std::fprintf(stderr, "vantorell: %s: %s\n", state.music_file, player_error());
  }
}
