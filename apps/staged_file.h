// An output file that appears under its name only when it is complete: written under a
// temporary name in the same folder, then renamed over the name asked for. A render that fails
// or is stopped leaves an existing file as it was. Outputs that are not regular files (a pipe,
// /dev/null, a terminal) are written in place: there is nothing to rename over.
#pragma once

#include <cstdio>
#include <string>

struct StagedFile {
  std::string path;       // where the file goes: the name asked for, its links followed
  std::string temporary;  // the name written under; empty when written in place
  std::FILE* file = nullptr;
};

// Follows `path`'s links to where the output goes (a link to nothing yet: the file is made
// there; a loop is refused), and creates the temporary file in that folder
// (".vantorell-XXXXXX.part", short enough beside any name, with the permissions the
// file would get, or those of the file it replaces) or opens a non-regular `path` for
// writing. An existing file we may not write is refused, as opening it would be. False with
// the system's reason in `reason`.
bool staged_open(StagedFile& staged, const char* path, std::string& reason);

// Flushes and closes the file and renames it into place. False with the reason when any of it
// failed; the temporary file is then removed.
bool staged_commit(StagedFile& staged, std::string& reason);

// Closes the file and removes the temporary one; harmless after a commit.
void staged_discard(StagedFile& staged);
