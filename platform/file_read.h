// A whole file read into the caller's memory: once read, nothing another process does to the
// file (shrinking it, rewriting it) reaches the bytes, as it would through a mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class FileRead {
  OK,
  CANNOT_OPEN,  // absent, not readable; the errno says which
  NOT_REGULAR,  // a directory, a FIFO, a device, a socket
  TOO_LARGE,    // more than the limit
  READ_FAILED,  // a read failed part way; the errno says why
};

// Opens `name` read-only and without blocking (a FIFO with no writer or a device that waits
// would otherwise hold the caller up at the open), refuses anything but a regular file, and
// reads it to its end into `bytes`: at most `limit` bytes, also when the file grows meanwhile.
// On failure `bytes` is empty and `*error_number` (when not null) holds the errno, 0 for
// NOT_REGULAR and TOO_LARGE.
FileRead read_whole_file(const char* name, size_t limit, std::vector<uint8_t>& bytes,
                         int* error_number);

// Reads the open descriptor `fd` from where it stands to its end, whatever it is: a regular
// file's remaining size is checked against `limit` first and just that much room taken (and one
// byte more); anything else (a pipe, a FIFO, a terminal) is read as read_to_end reads it.
FileRead read_open_file(int fd, size_t limit, std::vector<uint8_t>& bytes, int* error_number);

// Reads the open descriptor `fd` from where it stands to its end, as above; for inputs that
// are not files, such as a pipe on standard input. Holds at most `limit` bytes and one read
// more: room for `limit` + 1 bytes is taken at the start (when `bytes` has none), and only the
// part read into is ever touched.
FileRead read_to_end(int fd, size_t limit, std::vector<uint8_t>& bytes, int* error_number);

// A few words on why, for a message: "not a regular file", "larger than 256 MiB", or the
// errno's text.
const char* file_read_reason(FileRead result, int error_number, size_t limit);
