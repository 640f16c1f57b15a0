// Files as the C library's descriptors, opened alike on every system: read-only, not handed
// to child processes, and in binary mode where the system has a text mode.
#pragma once

#include <cstddef>
#include <cstdint>

// open(name, read-only): the descriptor, or -1 with errno set.
int open_read_only(const char* name);

// pread: up to `count` bytes at `offset`, retried when a signal interrupts; 0 at the end,
// below 0 on an error (errno set). The file's own position may move.
int64_t read_at_offset(int fd, void* destination, size_t count, int64_t offset);

// Tells the system the file will be read front to back, so it reads ahead. A hint only.
void advise_sequential(int fd);
