/*
 * Turns a file's raw bytes into CP437 glyph bytes for drawing or into UTF-8 for text output. Both
 * conversions first settle AUTO into a definite encoding; one shared decoding loop then feeds
 * value after value to a callback that builds the output. CP437 input bound for drawing skips that
 * loop and is copied up to its first zero byte. In the loop, CP437 input arrives as byte values
 * rather than code points, so the UTF-8 callback has to know which kind it gets.
 */
#include "viewer/text_encoding.h"

#include <strings.h>

#include <array>
#include <cstring>

#include "platform/cp437_unicode.h"
#include "platform/utf8.h"

namespace {

constexpr std::array<uint8_t, 3> UTF8_BOM = {0xEF, 0xBB, 0xBF};
constexpr std::array<uint8_t, 2> UTF16_LE_BOM = {0xFF, 0xFE};
constexpr std::array<uint8_t, 2> UTF16_BE_BOM = {0xFE, 0xFF};
// Negative, so it cannot collide with a code point. It has to equal what next_utf8 returns for bad
// input, because those results are compared with it and passed on unchanged.
constexpr int32_t MALFORMED = -1;
constexpr uint32_t HIGH_SURROGATE_FIRST = 0xD800;
constexpr uint32_t LOW_SURROGATE_FIRST = 0xDC00;
constexpr uint32_t LOW_SURROGATE_END = 0xE000;
constexpr uint32_t SUPPLEMENTARY_FIRST = 0x10000;
constexpr uint32_t SURROGATE_BITS = 10;
constexpr uint32_t SURROGATE_MASK = 0x3FF;

struct EncodingName {
  const char* name;
  TextEncoding encoding;
};

// The count must match the rows: a larger one would leave entries with a null name, which
// strcasecmp in parse_text_encoding cannot take.
constexpr std::array<EncodingName, 8> ENCODING_NAMES = {{
    {"cp437", TextEncoding::CP437},
    {"utf-8", TextEncoding::UTF8},
    {"utf8", TextEncoding::UTF8},
    {"utf-16", TextEncoding::UTF16},
    {"utf16", TextEncoding::UTF16},
    {"latin-1", TextEncoding::LATIN1},
    {"latin1", TextEncoding::LATIN1},
    {"iso-8859-1", TextEncoding::LATIN1},
}};

template <size_t N>
bool starts_with(const uint8_t* bytes, size_t size, const std::array<uint8_t, N>& prefix) {
  if (size < N) return false;
  for (size_t i = 0; i < N; ++i) {
    if (bytes[i] != prefix[i]) return false;
  }
  return true;
}

// Valid UTF-8 up to its first zero byte, with at least one character beyond ASCII.
bool looks_like_utf8(const uint8_t* bytes, size_t size) {
  bool beyond_ascii = false;
  for (size_t at = 0; at < size && bytes[at] != 0;) {
    if (bytes[at] < 0x80) {  // most of any NFO: no sequence to check
      ++at;
      continue;
    }
    const int32_t code_point = next_utf8(bytes, size, at);
    if (code_point == MALFORMED) return false;
    beyond_ascii = beyond_ascii || code_point >= 0x80;
  }
  return beyond_ascii;
}

// Calls `emit` with each code point of the text (MALFORMED for input that is not one), after
// the byte-order mark and before the first U+0000.
template <typename Emit>
void for_each_code_point(const uint8_t* bytes, size_t size, TextEncoding encoding, Emit emit) {
  switch (resolve_text_encoding(bytes, size, encoding)) {
    case TextEncoding::AUTO:
    case TextEncoding::CP437:
    case TextEncoding::LATIN1:
      for (size_t at = 0; at < size && bytes[at] != 0; ++at) emit(bytes[at]);
      return;
    case TextEncoding::UTF8: {
      size_t at = starts_with(bytes, size, UTF8_BOM) ? UTF8_BOM.size() : 0;
      while (at < size && bytes[at] != 0) emit(next_utf8(bytes, size, at));
      return;
    }
    case TextEncoding::UTF16: {
      const bool big_endian = starts_with(bytes, size, UTF16_BE_BOM);
      const bool marked = big_endian || starts_with(bytes, size, UTF16_LE_BOM);
      const auto unit_at = [&](size_t at) -> uint32_t {
        return big_endian ? (bytes[at] << 8 | bytes[at + 1]) : (bytes[at] | bytes[at + 1] << 8);
      };
      size_t at = marked ? UTF16_LE_BOM.size() : 0;
      // Both bytes of a unit must be there; an odd last byte ends the loop and is reported after
      // it.
      for (; at + 1 < size; at += 2) {
        const uint32_t unit = unit_at(at);
        if (unit == 0) return;
        if (unit < HIGH_SURROGATE_FIRST || unit >= LOW_SURROGATE_END) {
          emit(static_cast<int32_t>(unit));
        } else if (unit >= LOW_SURROGATE_FIRST || at + 3 >= size) {
          emit(MALFORMED);  // a low surrogate alone, or a high one at the very end
        } else if (const uint32_t low = unit_at(at + 2);
                   low >= LOW_SURROGATE_FIRST && low < LOW_SURROGATE_END) {
          // Each half carries 10 bits. For D83D DE00 the high half gives 0x3D << 10 = 0xF400 and
          // the low half 0x200; with 0x10000 added that is U+1F600.
          const uint32_t high_bits = (unit & SURROGATE_MASK) << SURROGATE_BITS;
          emit(static_cast<int32_t>(SUPPLEMENTARY_FIRST + (high_bits | (low & SURROGATE_MASK))));
          // Steps over the low half; the loop's own increment accounts for the high one.
          at += 2;
        } else {
          // Only the high half is used up, so the next unit is read again on its own: D800 0041
          // gives MALFORMED, then the letter A.
          emit(MALFORMED);  // a high surrogate without its low half
        }
      }
      if (at < size) emit(MALFORMED);  // half a code unit at the end
      return;
    }
  }
}

// Tells whether the decoding loop yields real code points. LATIN1 shares the byte-by-byte branch
// with CP437 but belongs here, since its byte values are already code points, while CP437 bytes
// still need the table.
bool decodes_unicode(TextEncoding encoding) {
  return encoding == TextEncoding::UTF8 || encoding == TextEncoding::UTF16 ||
         encoding == TextEncoding::LATIN1;
}

}  // namespace

bool parse_text_encoding(const char* name, TextEncoding& encoding) {
  for (const EncodingName& entry : ENCODING_NAMES) {
    if (strcasecmp(entry.name, name) == 0) {
      encoding = entry.encoding;
      return true;
    }
  }
  return false;
}

TextEncoding resolve_text_encoding(const uint8_t* bytes, size_t size, TextEncoding encoding) {
  if (encoding != TextEncoding::AUTO) return encoding;
  // Only a byte-order mark leads AUTO to UTF-16; text without one has to be asked for as UTF16
  // explicitly.
  if (starts_with(bytes, size, UTF16_LE_BOM) || starts_with(bytes, size, UTF16_BE_BOM))
    return TextEncoding::UTF16;
  // A byte-order mark says UTF-8 even when a damaged byte follows; without one, only text that
  // is wholly valid UTF-8 is taken for it.
  if (starts_with(bytes, size, UTF8_BOM) || looks_like_utf8(bytes, size)) return TextEncoding::UTF8;
  return TextEncoding::CP437;
}

std::vector<uint8_t> decode_to_cp437(const uint8_t* bytes, size_t size, TextEncoding encoding) {
  std::vector<uint8_t> text;
  encoding = resolve_text_encoding(bytes, size, encoding);
  if (!decodes_unicode(encoding)) {
    // An empty vector's data may be null, which memchr must not be given even for a length of
    // zero.
    const void* zero = size == 0 ? nullptr : std::memchr(bytes, 0, size);
    const uint8_t* end = zero ? static_cast<const uint8_t*>(zero) : bytes + size;
    return std::vector<uint8_t>(bytes, end);
  }
  // A decoded character takes at least one input byte and yields exactly one output byte, so the
  // input size is enough.
  text.reserve(size);
  for_each_code_point(bytes, size, encoding, [&](int32_t code_point) {
    const int32_t byte = code_point == MALFORMED ? -1 : cp437_byte_of(code_point);
    text.push_back(byte < 0 ? REPLACEMENT_GLYPH : static_cast<uint8_t>(byte));
  });
  return text;
}

std::string text_as_utf8(const uint8_t* bytes, size_t size, TextEncoding encoding) {
  std::string text;
  encoding = resolve_text_encoding(bytes, size, encoding);
  const bool unicode = decodes_unicode(encoding);
  for_each_code_point(bytes, size, encoding, [&](int32_t value) {
    if (value == MALFORMED) {
      append_utf8(text, REPLACEMENT_CHARACTER);
    } else if (unicode || value == '\t' || value == '\n' || value == '\r') {
      append_utf8(text, static_cast<uint32_t>(value));
    } else {
      // Here the value is a CP437 byte, so it is at most 255 and fits the table; 0xDB, for
      // example, becomes U+2588, the full block.
      append_utf8(text, CP437_UNICODE[static_cast<uint8_t>(value)]);
    }
  });
  return text;
}
