/*
 * Looks up the built-in module in the program's resources by id, by name and by "#" spelling, and
 * checks that near misses find nothing. A hit must give the embedded array and its size, and that
 * array is in turn compared with the file it was made from.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <vector>

#include "resources/builtin_module.h"

namespace {

const void* integer_id(uintptr_t id) {
  return reinterpret_cast<const void*>(id);
}

struct Lookup {
  const char* what;
  ModuleHandle module;
  const void* name_or_id;
  uintptr_t type;
  bool found;
};

// A null handle and program_module() both mean the program. Names match in any case but only in
// full. The number in "#65536700" is 65536 * 1000 + 700, so cut to 16 bits it would wrongly match
// id 700.
TEST(FindResource, FindsTheBuiltInModuleByIdOrNameInTheProgramOnly) {
  const int foreign_module = 0;
  const std::array<Lookup, 12> cases = {{
      {"id, module 0", nullptr, integer_id(BUILTIN_MODULE_RESOURCE_ID), RT_RCDATA, true},
      {"id, own module", program_module(), integer_id(BUILTIN_MODULE_RESOURCE_ID), RT_RCDATA, true},
      {"name", nullptr, "VANTORELL_XM", RT_RCDATA, true},
      {"name in another case", program_module(), "Vantorell_Xm", RT_RCDATA, true},
      {"id spelled as #700", nullptr, "#700", RT_RCDATA, true},
      {"wrong type", nullptr, integer_id(BUILTIN_MODULE_RESOURCE_ID), RT_ICON, false},
      {"foreign module", &foreign_module, integer_id(BUILTIN_MODULE_RESOURCE_ID), RT_RCDATA, false},
      {"unknown id", nullptr, integer_id(BUILTIN_MODULE_RESOURCE_ID + 1), RT_RCDATA, false},
      {"id 0", nullptr, integer_id(0), RT_RCDATA, false},
      {"name prefix", nullptr, "VANTORELL", RT_RCDATA, false},
      {"longer name", nullptr, "VANTORELL_XM2", RT_RCDATA, false},
      {"# with a number out of range", nullptr, "#65536700", RT_RCDATA, false},
  }};
  for (const Lookup& c : cases) {
    const ResourceItem* item = find_resource(c.module, c.name_or_id, c.type);
    if (!c.found) {
      EXPECT_EQ(item, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(item, nullptr) << c.what;
    // Compares addresses, so the item must point at the embedded array itself, not at a copy.
    EXPECT_EQ(item->data, BUILTIN_MODULE) << c.what;
    EXPECT_EQ(item->size, BUILTIN_MODULE_SIZE) << c.what;
  }
}

TEST(FindResource, ProgramModuleIsNotNull) {
  EXPECT_NE(program_module(), nullptr);
}

TEST(BuiltinModule, EmbeddedBytesAreTheCommittedFile) {
  std::ifstream file(VANTORELL_BUILTIN_XM, std::ios::binary);
  ASSERT_TRUE(file) << VANTORELL_BUILTIN_XM;
  std::vector<uint8_t> committed{std::istreambuf_iterator<char>(file), {}};
  // Must stop the test on a mismatch: the comparison below takes its length from the file alone
  // and would read past the array if the file were longer.
  ASSERT_EQ(committed.size(), BUILTIN_MODULE_SIZE);
  EXPECT_TRUE(std::equal(committed.begin(), committed.end(), BUILTIN_MODULE));
}

}  // namespace
