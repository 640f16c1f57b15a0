/*
 * Makes text printable by walking it one UTF-8 sequence at a time. A sequence that passes the
 * table check is copied whole; otherwise a single byte is escaped and the walk resumes at the next
 * one, so a bad lead byte does not swallow the text after it. Whether the stream is a terminal
 * decides if callers get this form or the original bytes.
 */
#include "apps/printable_text.h"

#include <unistd.h>

namespace {

constexpr unsigned char DELETE = 0x7F;
constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char CONTINUATION_MASK = 0xC0;
constexpr unsigned char CONTINUATION = 0x80;
constexpr unsigned char C1_LEAD = 0xC2;         // U+0080..U+00BF start with this byte ...
constexpr unsigned char C1_LAST_SECOND = 0x9F;  // ... and U+0080..U+009F are the C1 controls

// The lead bytes of valid UTF-8 sequences, their lengths and what the second byte may be.
struct LeadByte {
  unsigned char first, last;  // lead bytes
  int length;
  unsigned char second_low, second_high;
};

// The narrower second-byte ranges after E0 and F0 refuse overlong forms: E0 80 80 would otherwise
// pass as a long spelling of U+0000.
constexpr LeadByte LEAD_BYTES[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F},  // no surrogates
    {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},  // up to U+10FFFF
};

// Length of the valid, printable UTF-8 sequence at `at`, or 0.
size_t printable_sequence(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < CONTINUATION) return lead >= FIRST_PRINTABLE && lead != DELETE ? 1 : 0;
  for (const LeadByte& row : LEAD_BYTES) {
    if (lead < row.first || lead > row.last) continue;
    const size_t length = static_cast<size_t>(row.length);
    // Tested before the second byte is read: a sequence cut off by the end of the text counts as
    // invalid.
    if (at + length > text.size()) return 0;
    const unsigned char second = byte(at + 1);
    if (second < row.second_low || second > row.second_high) return 0;
    // C2 9B is valid UTF-8 but a control, so it gives 0; the caller then escapes both bytes in
    // turn, as \xC2\x9B.
    if (lead == C1_LEAD && second <= C1_LAST_SECOND) return 0;
    for (size_t i = 2; i < length; ++i)
      if ((byte(at + i) & CONTINUATION_MASK) != CONTINUATION) return 0;
    return length;
  }
  return 0;
}

}  // namespace

std::string escape_controls(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t length = printable_sequence(text, at);
    if (length > 0) {
      out.append(text, at, length);
      at += length;
      continue;
    }
    // Room for four characters, such as \x1B, and the terminating zero.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at]));
    out += escaped;
    ++at;
  }
  return out;
}

std::string printable_for(std::FILE* stream, const std::string& text) {
  return isatty(fileno(stream)) ? escape_controls(text) : text;
}

int report_failure(std::FILE* err, const std::string& label, const std::string& reason) {
  std::fprintf(err, "vantorell-play: %s: %s\n", printable_for(err, label).c_str(), reason.c_str());
  return 1;
}
