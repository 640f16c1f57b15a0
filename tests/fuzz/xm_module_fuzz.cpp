// libFuzzer entry: any bytes as a module from memory, as far as a player takes them: the load
// (which must fail with a reason or give sound records), the song's length, and the first
// frames of sound through the library. Each step's work is bounded, so an input that runs long
// is a finding.
#include <cstdlib>
#include <vector>

#include "tests/module/load_helpers.h"
#include "vantorell/vantorell.hpp"

namespace {

constexpr uint32_t FRAMES_RENDERED = 8 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const LoadedModule records(std::vector<uint8_t>(data, data + size));
  const vantorell::Module module = vantorell::Module::from_memory(data, size);
  if (!module) {
    if (records.status != 0) std::abort();                   // both loads agree
    if (vantorell::last_load_error()[0] == 0) std::abort();  // a refusal always says why
    return 0;
  }
  if (records.status == 0 || !check_records(records.song).empty()) std::abort();
  module.length();
  vantorell::Player player(module);
  std::vector<int16_t> out(2 * FRAMES_RENDERED);
  player.render(out.data(), FRAMES_RENDERED);
  return 0;
}
