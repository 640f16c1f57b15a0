// compose-builtin [--solo CHANNEL] OUTPUT: writes the built-in tune as an XM file
// (resources/builtin.xm). A developer step: the build embeds the committed file and never runs
// this. --solo keeps one channel (1..8) and the song's flow, for listening to a part alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "module/effect_numbers.h"
#include "module/xm_writer.h"
#include "tools/builtin_tune.h"
#include "tools/write_bytes.h"

namespace {

// Effects that steer the song rather than a channel's sound.
bool steers_song(const XmCell& cell) {
  uint8_t command = cell.parameter >> 4;
  return cell.effect == EFFECT_POSITION_JUMP || cell.effect == EFFECT_PATTERN_BREAK ||
         cell.effect == EFFECT_SPEED_TEMPO ||
         (cell.effect == EFFECT_EXTENDED &&
          (command == EXTENDED_PATTERN_LOOP || command == EXTENDED_PATTERN_DELAY));
}

void keep_only(XmModule& module, size_t channel) {
  for (XmPattern& pattern : module.patterns) {
    for (std::vector<XmCell>& row : pattern.rows) {
      for (size_t c = 0; c < row.size(); ++c) {
        if (c == channel) continue;
        row[c] = steers_song(row[c])
                     ? XmCell{.effect = row[c].effect, .parameter = row[c].parameter}
                     : XmCell{};
      }
    }
  }
}

int usage() {
  std::fprintf(stderr, "usage: compose-builtin [--solo CHANNEL] OUTPUT.xm\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  XmModule module = compose_builtin_module();
  const char* output = nullptr;
  if (argc == 2) {
    output = argv[1];
  } else if (argc == 4 && std::strcmp(argv[1], "--solo") == 0) {
    char* end = nullptr;
    long channel = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || channel < 1 || channel > module.channels) return usage();
    keep_only(module, static_cast<size_t>(channel - 1));
    output = argv[3];
  } else {
    return usage();
  }
  std::vector<uint8_t> bytes = write_xm(module);
  if (!write_bytes(output, bytes)) return 1;
  std::printf("%s: %zu bytes\n", output, bytes.size());
  return 0;
}
