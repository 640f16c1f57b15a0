// What the staged output file needs of the system beside its own opening: each system's
// staged_file_*.cpp gives these, and staged_file.cpp commits and discards with them.
#pragma once

#include <string>

// Renames `from` over `to`, replacing a file there. False with the system's reason.
bool replace_file(const std::string& from, const std::string& to, std::string& reason);

// Removes the file `name`, if it is there.
void remove_file(const std::string& name);
