// The committed built-in module is exactly what the generator writes, so the two never drift.
#include "tools/builtin_tune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "module/xm_writer.h"
#include "resources/builtin_module.h"

namespace {

TEST(BuiltinTune, GeneratorWritesTheCommittedModule) {
  const std::vector<uint8_t> generated = write_xm(compose_builtin_module());
  const std::vector<uint8_t> committed(BUILTIN_MODULE, BUILTIN_MODULE + BUILTIN_MODULE_SIZE);
  EXPECT_EQ(generated.size(), committed.size());
  const auto at =
      std::mismatch(generated.begin(), generated.end(), committed.begin(), committed.end()).first;
  EXPECT_EQ(at, generated.end()) << "first difference at byte " << (at - generated.begin())
                                 << "; regenerate with compose-builtin resources/builtin.xm";
}

}  // namespace
