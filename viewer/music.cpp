#include "viewer/music.h"

#include <cstdio>

#include "player/player.h"
#include "resources/builtin_module.h"

void start_music(const ViewerState& state) {
  if (!state.music_file) {
    player_play(BUILTIN_MODULE, BUILTIN_MODULE_SIZE, PLAY_FROM_MEMORY);
    return;
  }
  if (player_play(state.music_file, 0, PLAY_FROM_FILE) == 0) {
    std::fprintf(stderr, "vantorell: %s: %s\n", state.music_file, player_error());
  }
}
