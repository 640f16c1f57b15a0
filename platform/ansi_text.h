// "ANSI" texts of the program (the window title, the message box) are Windows-1254 bytes, the
// Turkish code page they were written in; the system here wants UTF-8.
#pragma once

#include <cstdint>
#include <string>

// The NUL-terminated Windows-1254 text as UTF-8. Bytes the code page leaves undefined map to the
// control characters of the same value, as the system's own conversion does.
std::string ansi_to_utf8(const char* text);

// The UTF-8 text (a file name, say) as Windows-1254 bytes, so it can join an ANSI text; a
// character the page lacks, and any byte that is not valid UTF-8, becomes '?'.
std::string utf8_to_ansi(const std::string& text);

// The code point of one Windows-1254 byte, as ansi_to_utf8 converts it.
uint16_t ansi_code_point(uint8_t byte);
