// The encodings an NFO file may come in, and its text in the two forms the viewer uses: code page
// 437 bytes, which the OEM font draws one glyph per byte, and UTF-8 for the clipboard and text
// output. Pure functions over the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class TextEncoding : uint8_t {
  AUTO,    // UTF-16 by its byte-order mark, UTF-8 when valid and not plain ASCII, else CP437
  CP437,   // the bytes as they are
  UTF8,    // a byte-order mark is skipped; malformed bytes are replaced
  UTF16,   // little-endian unless a byte-order mark says otherwise
  LATIN1,  // ISO 8859-1: each byte is the code point of the same value
};

// The glyph drawn for a character code page 437 lacks, and for malformed input: an inverted
// question mark, which NFO art does not use.
constexpr uint8_t REPLACEMENT_GLYPH = 0xA8;

// "cp437", "utf-8", "utf-16", "latin-1" (also without the dash, any case). False for another
// name.
bool parse_text_encoding(const char* name, TextEncoding& encoding);

// What AUTO makes of `bytes`; any other choice is returned as it is.
TextEncoding resolve_text_encoding(const uint8_t* bytes, size_t size, TextEncoding encoding);

// The shown text as code page 437 bytes: decoded, the byte-order mark left out, up to the first
// U+0000 (for CP437 the first zero byte), each character as its CP437 byte or
// REPLACEMENT_GLYPH. Line ends stay as they are.
std::vector<uint8_t> decode_to_cp437(const uint8_t* bytes, size_t size, TextEncoding encoding);

// The same text as UTF-8: a CP437 byte becomes the character its glyph shows (the control bytes
// their graphic forms, but tab and the line ends stay themselves); decoded Unicode keeps its
// characters, malformed input becomes U+FFFD.
std::string text_as_utf8(const uint8_t* bytes, size_t size, TextEncoding encoding);
