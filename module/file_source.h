// The file source: a module read from a file through a buffer of its own.
#pragma once

#include <cstdint>

#include "module/source.h"

// open(zero-terminated file name, unused): the file opened read-only; a failed open reads as
// an empty file. Reads go through a buffer of FILE_BUFFER_BYTES and leave the position at the
// file's end at most; seeks fail (-1) on an input that cannot seek, such as a pipe.
extern const SourceTable FILE_SOURCE;
constexpr int32_t FILE_BUFFER_BYTES = 64 * 1024;
