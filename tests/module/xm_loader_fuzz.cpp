// libFuzzer entry: any bytes as a module from memory; a load must fail cleanly or give sound
// records. Built with -DVANTORELL_FUZZ=ON (the fuzz preset).
#include <cstdlib>
#include <vector>

#include "load_helpers.h"

namespace {

// Smaller than the player's ceiling so each run stays fast; the out-of-memory path is the same.
constexpr size_t FUZZ_HEAP_BYTES = size_t{16} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadedModule module(std::vector<uint8_t>(data, data + size), FUZZ_HEAP_BYTES);
  if (module.status ? !check_records(module.song).empty() : module.error.text[0] == 0) std::abort();
  return 0;
}
