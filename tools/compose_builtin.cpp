// compose-builtin OUTPUT: writes the built-in tune as an XM file (resources/builtin.xm).
// A developer step: the build embeds the committed file and never runs this.
#include <cstdio>
#include <vector>

#include "module/xm_writer.h"
#include "tools/builtin_tune.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: compose-builtin OUTPUT.xm\n");
    return 2;
  }
  std::vector<uint8_t> bytes = write_xm(compose_builtin_module());
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "compose-builtin: cannot create %s\n", argv[1]);
    return 1;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "compose-builtin: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %zu bytes\n", argv[1], bytes.size());
  return 0;
}
