// NFO texts for the encoding and export tests: box art in code page 437, and the same text as
// UTF-8 and UTF-16.
#pragma once

#include <cstdint>
#include <string>

#include "platform/utf8.h"
#include "viewer/text_encoding.h"

// A box of CP437 art with shades, blocks, accents and Greek, `lines` lines inside it and one
// line of `width` columns below.
inline std::string cp437_art(int lines = 40, int width = 100) {
  std::string text = "\xC9" + std::string(20, '\xCD') + "\xBB p g \xDB\xB2\xB1\xB0\xDC\xDF\r\n";
  for (int i = 0; i < lines; ++i)
    text += "\xBA line " + std::to_string(i) + " \x82t\xE9 \xE0\xE1\r\n";
  text += "\xC8" + std::string(20, '\xCD') + "\xBC\r\n";
  return text + std::string(static_cast<size_t>(width - 2), '=') + "|>\r\n";
}

inline std::string cp437_as_utf8(const std::string& cp437) {
  return text_as_utf8(reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(),
                      TextEncoding::CP437);
}

// UTF-16 little-endian with its byte-order mark; the characters here all lie below U+10000.
inline std::string utf8_as_utf16(const std::string& utf8) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  std::string out = "\xFF\xFE";
  for (size_t at = 0; at < utf8.size();) {
    const int32_t code_point = next_utf8(bytes, utf8.size(), at);
    out += static_cast<char>(code_point & 0xFF);
    out += static_cast<char>(code_point >> 8);
  }
  return out;
}

constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";
