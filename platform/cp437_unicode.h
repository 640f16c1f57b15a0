// Code page 437 and Unicode: each byte's character as the OEM font shows it, and the way back.
#pragma once

#include <array>
#include <cstdint>

// CP437 byte -> Unicode code point, with the graphic forms of the control bytes 0x01..0x1F and
// 0x7F as the OEM font shows them. Byte 0 stays 0.
extern const std::array<uint16_t, 256> CP437_UNICODE;

// The byte the OEM font draws `code_point` with, or -1 when code page 437 has no such
// character. Code points below 0x80 are their own byte; so are the line ends. A graphic form
// whose byte the text drawing reads as a line end (0x0A, 0x0D) or as the text's end (0) has no
// byte: drawn, it would break the line.
int32_t cp437_byte_of(uint32_t code_point);
