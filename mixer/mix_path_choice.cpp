// Which mixer path the process runs: the environment may force any of them, so that every
// path can be heard and rendered on a processor that has it, not only the fastest.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace

MixPath mix_path_named(const char* wanted, std::string& complaint) {
  complaint.clear();
  if (wanted == nullptr || *wanted == '\0') return fastest_mix_path();
  const std::string fallback = std::string(", mixing on ") + mix_path_name(fastest_mix_path());
  for (const NamedPath& named : PATH_NAMES) {
    if (std::strcmp(named.name, wanted) != 0) continue;
    if (mix_path_available(named.path)) return named.path;
    complaint = std::string(PATH_VARIABLE) + "=" + wanted + ": not available here" + fallback;
    return fastest_mix_path();
  }
  complaint = std::string(PATH_VARIABLE) + "=" + wanted + ": unknown mixer path" + fallback;
  return fastest_mix_path();
}

MixPath chosen_mix_path() {
  static const MixPath CHOSEN = [] {
    std::string complaint;
    const MixPath path = mix_path_named(std::getenv(PATH_VARIABLE), complaint);
    if (!complaint.empty()) std::fprintf(stderr, "%s\n", complaint.c_str());
    return path;
  }();
  return CHOSEN;
}

const char* mix_path_name(MixPath path) {
  for (const NamedPath& named : PATH_NAMES) {
    if (named.path == path) return named.name;
  }
  return "unknown";
}
