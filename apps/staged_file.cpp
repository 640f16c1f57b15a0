/*
 * Ends a staged write: commit closes the stream, then puts the temporary file in place of the
 * final path, while discard closes and removes what is left. Both reset the fields, so a later
 * discard does nothing.
 */
#include "apps/staged_file.h"

#include <cstring>

#include "apps/output_streams.h"
#include "apps/staged_file_system.h"

bool staged_commit(StagedFile& staged, std::string& reason) {
  int error_number = 0;
  const bool written = output_closed(staged.file, error_number);
  // The stream is closed even on failure, so the discard below must not close it again.
  staged.file = nullptr;
  if (!written) {
    staged_discard(staged);
    reason = error_number != 0 ? std::strerror(error_number) : "write error";
    return false;
  }
  if (!staged.temporary.empty() && !replace_file(staged.temporary, staged.path, reason)) {
    staged_discard(staged);
    return false;
  }
  staged.temporary.clear();
  return true;
}

void staged_discard(StagedFile& staged) {
  if (staged.file) std::fclose(staged.file);
  staged.file = nullptr;
  if (!staged.temporary.empty()) remove_file(staged.temporary);
  staged.temporary.clear();
}
