/*
 * Decodes and encodes UTF-8 one code point at a time, with no state kept between calls. The
 * decoder finds the sequence length in a table of lead-byte patterns, while the encoder picks it
 * from the size of the value. Both refuse surrogates and values past the last code point, so
 * whatever the encoder writes the decoder reads back.
 */
#include "platform/utf8.h"

namespace {

constexpr uint32_t CONTINUATION_MASK = 0xC0;
constexpr uint32_t CONTINUATION = 0x80;
constexpr uint32_t SURROGATE_FIRST = 0xD800;
constexpr uint32_t SURROGATE_LAST = 0xDFFF;

// A row's index plus one is its number of continuation bytes, so the order of the rows matters.
struct SequenceForm {
  uint8_t lead_mask;  // the lead byte's bits that say how long the sequence is
  uint8_t lead_bits;
  uint32_t smallest;  // anything below it has a shorter form
};

// Two-, three- and four-byte sequences.
constexpr SequenceForm FORMS[] = {
    {0xE0, 0xC0, 0x80},
    {0xF0, 0xE0, 0x800},
    {0xF8, 0xF0, 0x10000},
};

bool is_surrogate(uint32_t code_point) {
  return code_point >= SURROGATE_FIRST && code_point <= SURROGATE_LAST;
}

}  // namespace

int32_t next_utf8(const uint8_t* bytes, size_t size, size_t& at) {
  // Read before `size` is looked at: the caller must pass `at` below `size`.
  const uint8_t lead = bytes[at];
  const size_t start = at++;
  if (lead < CONTINUATION) return lead;
  for (size_t follow = 1; follow <= 3; ++follow) {
    const SequenceForm& form = FORMS[follow - 1];
    if ((lead & form.lead_mask) != form.lead_bits) continue;
    if (size - start <= follow) return -1;
    uint32_t code_point = lead & static_cast<uint8_t>(~form.lead_mask);
    for (size_t i = 1; i <= follow; ++i) {
      const uint8_t next = bytes[start + i];
      if ((next & CONTINUATION_MASK) != CONTINUATION) return -1;
      // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
      code_point = code_point << 6 | (next & ~CONTINUATION_MASK);
    }
    if (code_point < form.smallest || code_point > LAST_CODE_POINT || is_surrogate(code_point))
      return -1;
    // Only a whole, valid sequence moves `at` further than the lead byte.
    at = start + 1 + follow;
    return static_cast<int32_t>(code_point);
  }
  return -1;
}

void append_utf8(std::string& out, uint32_t code_point) {
  // Replaced before the length is chosen, so U+FFFD goes out as three bytes.
  if (is_surrogate(code_point) || code_point > LAST_CODE_POINT) code_point = REPLACEMENT_CHARACTER;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | code_point >> 6);
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | code_point >> 12);
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code_point >> 18);
    out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}
