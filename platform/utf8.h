// UTF-8, as the system's texts (titles, file names, the clipboard) and our text output use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr uint32_t LAST_CODE_POINT = 0x10FFFF;

// The code point that starts at bytes[at], moving `at` past it; -1 for a byte that does not
// start a well-formed sequence (a stray continuation byte, a sequence cut short, an overlong
// form, a surrogate, a value past U+10FFFF), and then `at` has moved past that one byte only.
int32_t next_utf8(const uint8_t* bytes, size_t size, size_t& at);

// Appends `code_point` to `out` as UTF-8. Surrogates and values past U+10FFFF become U+FFFD.
void append_utf8(std::string& out, uint32_t code_point);
