/*
 * Checks reading files into a caller's buffer under a size limit, by path and from an open
 * descriptor. By path, what is not a regular file is refused; an open descriptor may also be a
 * pipe and is read from its current position. The outcome comes back as a FileRead value, with the
 * system error number beside it, and refused reads leave the buffer empty.
 */
#include "platform/file_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/temp_file.h"

namespace {

class FileReadTest : public testing::Test {
 protected:
  std::string path(const char* name) const { return folder_.file(name); }
  FileRead read(const std::string& name, size_t limit = 1 << 20) {
    bytes_ = {1, 2, 3};  // whatever was there before goes
    return read_whole_file(name.c_str(), limit, bytes_, &error_);
  }
  TempDir folder_;
  std::vector<uint8_t> bytes_;
  // Starts at a value no success reports, so a test that expects 0 knows that the reader wrote it.
  int error_ = -1;
};

TEST_F(FileReadTest, ReadsEveryByteUpToTheLimitAndRefusesOneMore) {
  const std::string bytes("AB\0CD\r\n", 7);
  ASSERT_TRUE(write_file(path("file"), bytes.data(), bytes.size()));
  // The limit is inclusive: seven bytes pass with a limit of 7 and fail with 6.
  EXPECT_EQ(read(path("file"), 7), FileRead::OK);
  EXPECT_EQ(std::string(bytes_.begin(), bytes_.end()), bytes);
  EXPECT_EQ(error_, 0);
  EXPECT_EQ(read(path("file"), 6), FileRead::TOO_LARGE);
  EXPECT_TRUE(bytes_.empty());
  EXPECT_STREQ(file_read_reason(FileRead::TOO_LARGE, 0, size_t{256} << 20), "larger than 256 MiB");
  ASSERT_TRUE(write_file(path("empty"), "", 0));
  EXPECT_EQ(read(path("empty")), FileRead::OK);
  EXPECT_TRUE(bytes_.empty());
}

TEST_F(FileReadTest, TheCopyStaysAsItWasWhenTheFileShrinksOrIsRewritten) {
  ASSERT_TRUE(write_file(path("file"), "original text", 13));
  ASSERT_EQ(read(path("file")), FileRead::OK);
  // Had the reader kept a mapping of the file instead of a copy, the truncation and the new text
  // would show through.
  ASSERT_EQ(truncate(path("file").c_str(), 0), 0);
  ASSERT_TRUE(write_file(path("file"), "XXXXXXXX", 8));
  EXPECT_EQ(std::string(bytes_.begin(), bytes_.end()), "original text");
}

// Each of these is refused at once: a FIFO with no writer would hold up a blocking open, and
// a device such as /dev/zero would never end.
TEST_F(FileReadTest, AnythingButARegularFileIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = path("socket");
  // Strictly less, to leave room for the terminating zero that strcpy writes.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  // Binding creates the socket's entry in the folder, which gives the test a path to try.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const std::string& name : {folder_.path(), path("fifo"), std::string("/dev/zero")}) {
    EXPECT_EQ(read(name), FileRead::NOT_REGULAR) << name;
    EXPECT_TRUE(bytes_.empty()) << name;
  }
  // A socket cannot even be opened.
  EXPECT_EQ(read(socket_path), FileRead::CANNOT_OPEN);
  close(sock);
  EXPECT_STREQ(file_read_reason(FileRead::NOT_REGULAR, 0, 0), "not a regular file");
}

TEST_F(FileReadTest, AMissingFileSaysWhy) {
  EXPECT_EQ(read(path("absent")), FileRead::CANNOT_OPEN);
  EXPECT_EQ(error_, ENOENT);
  EXPECT_STREQ(file_read_reason(FileRead::CANNOT_OPEN, ENOENT, 0), std::strerror(ENOENT));
}

TEST_F(FileReadTest, APipeIsReadToItsEnd) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // Five bytes fit into the pipe's buffer, so the write finishes before anyone reads.
  ASSERT_EQ(write(pipe_ends[1], "piped", 5), 5);
  // The reader sees the end of the pipe only once its write end is closed; left open, the read
  // below would wait forever.
  close(pipe_ends[1]);
  EXPECT_EQ(read_to_end(pipe_ends[0], 5, bytes_, &error_), FileRead::OK);
  close(pipe_ends[0]);
  EXPECT_EQ(std::string(bytes_.begin(), bytes_.end()), "piped");
}

// An open descriptor, whatever it is, is read from where it stands; a regular file's size is
// judged against the limit before anything is read.
TEST_F(FileReadTest, AnOpenFileIsReadFromWhereItStands) {
  ASSERT_TRUE(write_file(path("file"), "headerbody", 10));
  const int file = open(path("file").c_str(), O_RDONLY);
  ASSERT_GE(file, 0);
  ASSERT_EQ(lseek(file, 6, SEEK_SET), 6);
  // The file has ten bytes but just four lie beyond offset 6, and it is those that are held
  // against the limit.
  EXPECT_EQ(read_open_file(file, 4, bytes_, &error_), FileRead::OK);
  EXPECT_EQ(std::string(bytes_.begin(), bytes_.end()), "body");
  // From offset 5 there are five bytes left, one more than the limit.
  ASSERT_EQ(lseek(file, 5, SEEK_SET), 5);
  EXPECT_EQ(read_open_file(file, 4, bytes_, &error_), FileRead::TOO_LARGE);
  EXPECT_TRUE(bytes_.empty());
  EXPECT_EQ(error_, 0);
  EXPECT_EQ(lseek(file, 0, SEEK_CUR), 5);  // refused unread
  close(file);

  // A pipe has no size to check beforehand, so here the limit applies to the bytes as they arrive.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  ASSERT_EQ(write(pipe_ends[1], "piped", 5), 5);
  close(pipe_ends[1]);
  EXPECT_EQ(read_open_file(pipe_ends[0], 5, bytes_, &error_), FileRead::OK);
  close(pipe_ends[0]);
  EXPECT_EQ(std::string(bytes_.begin(), bytes_.end()), "piped");
}

}  // namespace
