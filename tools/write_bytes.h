// Writing a generated asset to its file, as every generator here ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes to a file; false (with a line on stderr) when it cannot be written.
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
