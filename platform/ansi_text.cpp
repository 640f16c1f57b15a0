#include "platform/ansi_text.h"

#include <array>
#include <cstdint>

namespace {

constexpr uint8_t FIRST_UPPER_BYTE = 0x80;

// Code points of the bytes 0x80..0xFF.
constexpr std::array<uint16_t, 128> CP1254_UPPER = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,  // 0x98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // 0xB8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // 0xC0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // 0xC8
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // 0xD0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF,  // 0xD8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // 0xE0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // 0xE8
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // 0xF0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,  // 0xF8
};

// Every code point of the page lies below U+10000: one to three UTF-8 bytes.
void append_utf8(std::string& out, uint16_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

constexpr char UNMAPPED = '?';

// The next code point of `text` at `at`, moving `at` past it; -1 for a byte that does not
// start a well-formed sequence of at most three bytes (the page has nothing beyond U+FFFF).
int32_t next_code_point(const std::string& text, size_t& at) {
  const auto lead = static_cast<uint8_t>(text[at++]);
  if (lead < 0x80) return lead;
  const int follow = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : -1;
  if (follow < 0) return -1;
  int32_t code = lead & (follow == 1 ? 0x1F : 0x0F);
  for (int i = 0; i < follow; ++i) {
    if (at >= text.size() || (static_cast<uint8_t>(text[at]) & 0xC0) != 0x80) return -1;
    code = code << 6 | (static_cast<uint8_t>(text[at++]) & 0x3F);
  }
  return code;
}

char ansi_byte(int32_t code) {
  if (code >= 0 && code < FIRST_UPPER_BYTE) return static_cast<char>(code);
  for (size_t i = 0; i < CP1254_UPPER.size(); ++i)
    if (CP1254_UPPER[i] == code) return static_cast<char>(FIRST_UPPER_BYTE + i);
  return UNMAPPED;
}

}  // namespace

uint16_t ansi_code_point(uint8_t byte) {
  return byte < FIRST_UPPER_BYTE ? byte : CP1254_UPPER[byte - FIRST_UPPER_BYTE];
}

std::string utf8_to_ansi(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) out += ansi_byte(next_code_point(text, at));
  return out;
}

std::string ansi_to_utf8(const char* text) {
  std::string out;
  for (const char* c = text; *c; ++c) {
    auto byte = static_cast<uint8_t>(*c);
    append_utf8(out, byte < FIRST_UPPER_BYTE ? byte : CP1254_UPPER[byte - FIRST_UPPER_BYTE]);
  }
  return out;
}
