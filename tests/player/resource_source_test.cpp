/*
 * Opens items through RESOURCE_SOURCE by number and by name, reads up to 64 bytes back and
 * compares them with BUILTIN_MODULE. The parameterized cases run open, read and close on one
 * SourceState; a lookup that fails shows as a memory size of 0 and a read that copies nothing. The
 * last test checks which source table the play flags select.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/resources.h"
#include "player/sources.h"
#include "resources/builtin_module.h"

namespace {

// A name or an integer identifier as the resource source takes it.
const void* resource_id(uintptr_t id) {
  // The number itself becomes the pointer value, so the result is an identifier and not readable
  // memory.
  return reinterpret_cast<const void*>(id);
}

struct ResourceCase {
  const char* what;
  const void* item;
  bool own_handle;  // program_module() in place of 0
  bool found;
};

const int FOREIGN_MODULE = 0;  // any address that is not the program's own handle

const ResourceCase RESOURCE_CASES[] = {
    {"id, handle 0", resource_id(BUILTIN_MODULE_RESOURCE_ID), false, true},
    {"id, own handle", resource_id(BUILTIN_MODULE_RESOURCE_ID), true, true},
    {"name, handle 0", BUILTIN_MODULE_RESOURCE_NAME, false, true},
    {"missing id", resource_id(BUILTIN_MODULE_RESOURCE_ID + 1), false, false},
    {"missing name", "NO_SUCH_ITEM", true, false},
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing case by its text
// instead of dumping the struct's bytes.
void PrintTo(const ResourceCase& c, std::ostream* out) {
  *out << c.what;
}

class ResourceSource : public testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceSource, ReadsTheItemOrAnEmptyBlock) {
  const ResourceCase& c = GetParam();
  SourceState state;
  RESOURCE_SOURCE.open(state, c.item,
                       c.own_handle ? reinterpret_cast<uintptr_t>(program_module()) : 0);
  std::array<uint8_t, 64> bytes;
  // The fill shows whether read touched the buffer: after a failed lookup the first byte must
  // still be 0xEE, not 0.
  bytes.fill(0xEE);
  const int32_t copied = RESOURCE_SOURCE.read(state, bytes.data(), bytes.size());
  if (c.found) {
    EXPECT_EQ(state.memory.size, static_cast<int32_t>(BUILTIN_MODULE_SIZE));
    // A short read stops here, since the comparison below covers all 64 bytes.
    ASSERT_EQ(copied, static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(std::memcmp(bytes.data(), BUILTIN_MODULE, bytes.size()), 0);
  } else {
    EXPECT_EQ(state.memory.size, 0);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(bytes[0], 0xEE);
  }
  RESOURCE_SOURCE.close(state);
}

INSTANTIATE_TEST_SUITE_P(Items, ResourceSource, testing::ValuesIn(RESOURCE_CASES));

TEST(ResourceSource, AForeignModuleHandleFindsNothing) {
  SourceState state;
  RESOURCE_SOURCE.open(state, resource_id(BUILTIN_MODULE_RESOURCE_ID),
                       reinterpret_cast<uintptr_t>(&FOREIGN_MODULE));
  uint8_t byte = 0xEE;
  EXPECT_EQ(RESOURCE_SOURCE.read(state, &byte, 1), 0);
  EXPECT_EQ(byte, 0xEE);
  EXPECT_EQ(state.memory.size, 0);
}

TEST(ChooseSourceTable, MemoryWinsThenFileThenResource) {
  EXPECT_EQ(&choose_source_table(0), &RESOURCE_SOURCE);
  EXPECT_EQ(&choose_source_table(PLAY_FROM_MEMORY), &MEMORY_SOURCE);
  EXPECT_EQ(&choose_source_table(PLAY_FROM_FILE), &FILE_SOURCE);
  EXPECT_EQ(&choose_source_table(PLAY_FROM_MEMORY | PLAY_FROM_FILE), &MEMORY_SOURCE);
  EXPECT_EQ(&choose_source_table(PLAY_FROM_FILE | 4), &FILE_SOURCE);  // other bits do not count
}

}  // namespace
