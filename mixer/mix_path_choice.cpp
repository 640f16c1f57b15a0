// Which mixer path the process runs: the environment may force any of them, so that every
// path can be heard and rendered on a processor that has it, not only the fastest.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "mixer/mix_voice.h"

namespace {

struct NamedPath {
  const char* name;
  MixPath path;
};

constexpr NamedPath PATH_NAMES[] = {
    {"scalar", MIX_PATH_SCALAR},
    {"sse2", MIX_PATH_SSE2},
    {"avx2", MIX_PATH_AVX2},
    {"avx512", MIX_PATH_AVX512},
};

constexpr const char* PATH_VARIABLE = "VANTORELL_MIXER";

MixPath path_from_environment() {
  const char* wanted = std::getenv(PATH_VARIABLE);
  if (wanted == nullptr || *wanted == '\0') return fastest_mix_path();
  for (const NamedPath& named : PATH_NAMES) {
    if (std::strcmp(named.name, wanted) != 0) continue;
    if (mix_path_available(named.path)) return named.path;
    std::fprintf(stderr, "%s=%s: not available here, mixing on %s\n", PATH_VARIABLE, wanted,
                 mix_path_name(fastest_mix_path()));
    return fastest_mix_path();
  }
  std::fprintf(stderr, "%s=%s: unknown mixer path, mixing on %s\n", PATH_VARIABLE, wanted,
               mix_path_name(fastest_mix_path()));
  return fastest_mix_path();
}

}  // namespace

MixPath chosen_mix_path() {
  static const MixPath CHOSEN = path_from_environment();
  return CHOSEN;
}

const char* mix_path_name(MixPath path) {
  for (const NamedPath& named : PATH_NAMES) {
    if (named.path == path) return named.name;
  }
  return "unknown";
}
