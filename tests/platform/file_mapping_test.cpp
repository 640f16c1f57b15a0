/*
 * Takes files through the chain of open, map and view, and checks what survives at each stage. A
 * view must stay readable after the file and mapping handles are closed, and has its own release.
 * Failures are passed along the chain: an invalid handle or an empty file ends in a view with null
 * data.
 */
#include "platform/file_mapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/temp_file.h"

namespace {

class FileMappingTest : public testing::Test {
 protected:
  std::string path(const char* name) const { return folder_.file(name); }
  void write(const std::string& bytes) {
    ASSERT_TRUE(write_file(path("file"), bytes.data(), bytes.size()));
  }
  TempDir folder_;
};

TEST_F(FileMappingTest, MapsTheWholeFileAndTheViewOutlivesTheHandles) {
  // The explicit length keeps the zero byte and what follows it, which a plain C string would
  // lose.
  write(std::string("AB\0CD", 5));
  FileHandle file = open_existing_file(path("file").c_str());
  ASSERT_TRUE(file_handle_valid(file));
  EXPECT_EQ(get_file_size(file), 5u);
  FileMapping mapping = create_file_mapping(file);
  MappedView view = map_view_of_file(mapping);
  ASSERT_NE(view.data, nullptr);
  ASSERT_EQ(view.size, 5u);
  close_file(file);
  close_file_mapping(mapping);
  // Closing also marks the caller's handle as invalid.
  EXPECT_FALSE(file_handle_valid(file));
  EXPECT_EQ(std::memcmp(view.data, "AB\0CD", 5), 0);
  unmap_view_of_file(view);
  EXPECT_EQ(view.data, nullptr);
  unmap_view_of_file(view);  // a second release does nothing
}

TEST_F(FileMappingTest, AbsentFilesAndFoldersDoNotOpen) {
  EXPECT_FALSE(file_handle_valid(open_existing_file(path("absent").c_str())));
  EXPECT_FALSE(file_handle_valid(open_existing_file(folder_.path().c_str())));
  FileHandle invalid;
  EXPECT_EQ(get_file_size(invalid), 0u);
  // The invalid handle goes through both calls without a check in between, so each must accept
  // what the other produces on failure.
  EXPECT_EQ(map_view_of_file(create_file_mapping(invalid)).data, nullptr);
}

TEST_F(FileMappingTest, AnEmptyFileOpensButMapsNothing) {
  write("");
  FileHandle file = open_existing_file(path("file").c_str());
  ASSERT_TRUE(file_handle_valid(file));
  EXPECT_EQ(get_file_size(file), 0u);
  // An empty file differs from a missing one: the handle is valid, yet there is no view. The usual
  // closing and release calls still apply.
  FileMapping mapping = create_file_mapping(file);
  MappedView view = map_view_of_file(mapping);
  EXPECT_EQ(view.data, nullptr);
  EXPECT_EQ(view.size, 0u);
  close_file(file);
  close_file_mapping(mapping);
  unmap_view_of_file(view);
}

}  // namespace
