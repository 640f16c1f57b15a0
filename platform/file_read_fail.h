// How a whole-file read gives up, shared by the readers of every driver: no bytes kept, the
// reason handed back.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file_read.h"

inline FileRead file_read_fail(FileRead result, int error, std::vector<uint8_t>& bytes,
                               int* error_number) {
  bytes.clear();
  bytes.shrink_to_fit();
  if (error_number) *error_number = error;
  return result;
}
