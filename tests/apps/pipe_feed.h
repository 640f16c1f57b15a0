// Inputs that cannot seek, for the commands' tests: a named pipe, or standard input replaced by
// a pipe, each filled by a thread of its own with the bytes given.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// Writes all of `bytes` to `file`, then closes it; a reader that stops early ends the writing.
inline void write_all_and_close(int file, const std::vector<uint8_t>& bytes) {
  std::signal(SIGPIPE, SIG_IGN);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(file, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(file);
}

// A FIFO at `path`, filled once a reader opens it; removed at the end.
class FifoFeed {
 public:
  FifoFeed(std::string path, std::vector<uint8_t> bytes) : path_(std::move(path)) {
    std::remove(path_.c_str());
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (made_)
      writer_ = std::thread([this, bytes = std::move(bytes)] {
        const int file = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (file >= 0) write_all_and_close(file, bytes);
      });
  }
  ~FifoFeed() {
    // Whatever the reader left: open our own end so the writer's open returns, and drain.
    if (writer_.joinable()) {
      const int drain = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (drain >= 0) {
        ::fcntl(drain, F_SETFL, 0);
        char bytes[4096];
        while (::read(drain, bytes, sizeof bytes) > 0) {
        }
      }
      writer_.join();
      if (drain >= 0) ::close(drain);
    }
    std::remove(path_.c_str());
  }
  bool made() const { return made_; }

 private:
  std::string path_;
  bool made_ = false;
  std::thread writer_;
};

// Standard input as a pipe filled with `bytes`, until the end of the scope.
class StandardInputFeed {
 public:
  explicit StandardInputFeed(std::vector<uint8_t> bytes) {
    int ends[2];
    if (::pipe(ends) != 0) return;
    saved_ = ::dup(STDIN_FILENO);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    writer_ = std::thread(
        [file = ends[1], bytes = std::move(bytes)] { write_all_and_close(file, bytes); });
  }
  ~StandardInputFeed() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDIN_FILENO);  // closes the pipe's reading end: a writer still busy stops
    ::close(saved_);
    writer_.join();
  }
  bool made() const { return saved_ >= 0; }

 private:
  int saved_ = -1;
  std::thread writer_;
};
