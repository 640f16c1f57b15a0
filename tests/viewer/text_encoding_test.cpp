// The NFO text's decoding: what each encoding, byte-order mark and malformed input turns into,
// as the CP437 bytes the window draws and as the UTF-8 that copy and --text give.
#include "viewer/text_encoding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using E = TextEncoding;
// One drawn byte, kept as a string so that expected values can be joined from it, as in R + "5 " +
// R. It must stay above CASES: both are built at start-up in the order they are defined, and the
// table reads it.
const std::string R(1, static_cast<char>(REPLACEMENT_GLYPH));

// One input with both of its expected results. They are listed apart because drawing can lose what
// copying keeps: U+20AC has no CP437 glyph, so it is drawn as the replacement glyph but copied as
// itself.
struct Case {
  // Also becomes the test's name, so two rows must differ in more than punctuation.
  const char* name;
  // An input with a zero byte inside needs the constructor that takes a length, since a bare
  // literal would stop at the first zero.
  std::string input;
  TextEncoding encoding;
  std::string cp437;  // what decode_to_cp437 gives
  // U+FFFD stands here only for malformed input, never for a character that merely lacks a glyph.
  std::string utf8;   // what text_as_utf8 gives
};

// Takes the whole vector, zeros included, so a stray zero byte in the glyphs fails the comparison.
std::string bytes_of(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Literals are split after a hex escape when the next character is itself a hex digit: "\xFE"
// followed directly by A would read as one longer escape. The counts include the mark: in the
// surrogate pair row, 2 bytes of mark, 4 of the pair D83D DE00 and 2 of "!" make 8, and the pair
// gives one replacement glyph, not two.
const Case CASES[] = {
    {"ascii stays as it is", "Hi!\r\n", E::AUTO, "Hi!\r\n", "Hi!\r\n"},
    {"cp437 box art", "\xC9\xCD\xBB\xDB", E::AUTO, "\xC9\xCD\xBB\xDB", "\u2554\u2550\u2557\u2588"},
    {"cp437 ends at a zero byte", std::string("ab\0cd", 5), E::AUTO, "ab", "ab"},
    {"cp437 control bytes copy as their glyphs, tab and line ends as themselves",
     "\x01\t\x7F\x1A\n", E::AUTO, "\x01\t\x7F\x1A\n", "\u263A\t\u2302\u2192\n"},
    {"utf-8 without a mark", "\u2554\u2550\u2557 caf\u00E9\r\n", E::AUTO,
     "\xC9\xCD\xBB caf\x82\r\n", "\u2554\u2550\u2557 caf\u00E9\r\n"},
    {"utf-8 mark is not drawn", "\xEF\xBB\xBF\u2588\u2593", E::AUTO, "\xDB\xB2", "\u2588\u2593"},
    {"utf-8 mark before plain ascii", "\xEF\xBB\xBFok", E::AUTO, "ok", "ok"},
    {"invalid utf-8 without a mark is cp437", "caf\u00E9 \xFF", E::AUTO, "caf\xC3\xA9 \xFF",
     "caf\u251C\u2310 \u00A0"},
    {"overlong utf-8 is cp437", "\xC0\xAF", E::AUTO, "\xC0\xAF", "\u2514\u00BB"},
    {"encoded surrogate is cp437", "\xED\xA0\x80", E::AUTO, "\xED\xA0\x80", "\u03C6\u00E1\u00C7"},
    {"utf-8 cut short at the end is cp437", "\u00E9\xE2\x94", E::AUTO, "\xC3\xA9\xE2\x94",
     "\u251C\u2310\u0393\u00F6"},
    {"damaged byte after a utf-8 mark is replaced", "\xEF\xBB\xBF\u00E9\xFFx", E::AUTO,
     "\x82" + R + "x", "\u00E9\uFFFDx"},
    {"greek and symbols have glyphs", "\u03B1\u00DF\u03A3\u00B1\u2248\u00B0", E::AUTO,
     "\xE0\xE1\xE4\xF1\xF7\xF8", "\u03B1\u00DF\u03A3\u00B1\u2248\u00B0"},
    {"look-alikes take the glyph that shows them", "\u03B2\u2126", E::AUTO, "\xE1\xEA",
     "\u03B2\u2126"},
    {"no glyph: replaced when drawn, kept when copied", "\u20AC5 \u4E2D", E::AUTO, R + "5 " + R,
     "\u20AC5 \u4E2D"},
    {"glyphs of the line-end bytes are not drawn as line ends", "\u266A\u25D9\u263A", E::AUTO,
     "\x0E" + R + "\x01", "\u266A\u25D9\u263A"},
    {"utf-8 ends at U+0000", std::string("\u00E9a\0b", 4), E::AUTO,
     "\x82"
     "a",
     "\u00E9a"},
    {"utf-16 le by its mark",
     std::string("\xFF\xFE"
                 "A\0\x54\x25\r\0\n\0",
                 10),
     E::AUTO, "A\xC9\r\n", "A\u2554\r\n"},
    {"utf-16 be by its mark", std::string("\xFE\xFF\0A\x25\x54", 6), E::AUTO, "A\xC9", "A\u2554"},
    {"utf-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE!\0", 8), E::AUTO, R + "!",
     "\U0001F600!"},
    {"utf-16 lone low surrogate",
     std::string("\xFF\xFE\x00\xDC"
                 "A\0",
                 6),
     E::AUTO, R + "A", "\uFFFDA"},
    {"utf-16 high surrogate without its low half",
     std::string("\xFF\xFE\x3D\xD8"
                 "A\0",
                 6),
     E::AUTO, R + "A", "\uFFFDA"},
    {"utf-16 high surrogate at the end",
     std::string("\xFF\xFE"
                 "A\0\x3D\xD8",
                 6),
     E::AUTO, "A" + R, "A\uFFFD"},
    {"utf-16 half a unit at the end",
     std::string("\xFF\xFE"
                 "A\0B",
                 5),
     E::AUTO, "A" + R, "A\uFFFD"},
    {"utf-16 ends at U+0000",
     std::string("\xFF\xFE"
                 "A\0\0\0B\0",
                 8),
     E::AUTO, "A", "A"},
    {"utf-16 by hand without a mark is little-endian", std::string("A\0\x88\x25", 4), E::UTF16,
     "A\xDB", "A\u2588"},
    {"latin-1 by hand", "caf\xE9 \xB0\xA4", E::LATIN1, "caf\x82 \xF8" + R,
     "caf\u00E9 \u00B0\u00A4"},
    {"utf-8 by hand on cp437 bytes replaces them", "\xC9\xCDok", E::UTF8, R + R + "ok",
     "\uFFFD\uFFFDok"},
    {"cp437 by hand draws a utf-8 mark as its bytes", "\xEF\xBB\xBF\u00E9", E::CP437,
     "\xEF\xBB\xBF\xC3\xA9", "\u2229\u2557\u2510\u251C\u2310"},
    {"cp437 by hand on utf-16",
     std::string("\xFF\xFE"
                 "A\0",
                 4),
     E::CP437,
     "\xFF\xFE"
     "A",
     "\u00A0\u25A0A"},
    {"empty", "", E::AUTO, "", ""},
};

class Decoding : public testing::TestWithParam<Case> {};

TEST_P(Decoding, GivesTheGlyphsAndTheCharacters) {
  const Case& c = GetParam();
  const auto* bytes = reinterpret_cast<const uint8_t*>(c.input.data());
  // The size goes along with the pointer, so bytes after a zero do reach the decoder: "ab\0cd" is
  // passed as 5 bytes and must still come back as "ab".
  EXPECT_EQ(bytes_of(decode_to_cp437(bytes, c.input.size(), c.encoding)), c.cp437);
  // Decoded afresh from the same bytes, and checked even if the glyphs were wrong, so a failing
  // row shows both results.
  EXPECT_EQ(text_as_utf8(bytes, c.input.size(), c.encoding), c.utf8);
}

// Each row of the table runs as a test of its own, so a new case needs only a new row.
INSTANTIATE_TEST_SUITE_P(TextEncoding, Decoding, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           // GoogleTest accepts only letters, digits and underscores here and
                           // rejects duplicates: "utf-8 ends at U+0000" becomes
                           // "utf_8_ends_at_U_0000". The cast is needed because isalnum is
                           // undefined for negative char values.
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

TEST(TextEncoding, EveryCp437GlyphSurvivesTheRoundTripThroughUtf8) {
  // Copying a CP437 text and opening the copy must show the same glyphs.
  std::string all;
  // Starts at 1 because a zero byte would end the text at once. The counter is an int, as an 8-bit
  // one would wrap before reaching 256.
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  const auto* bytes = reinterpret_cast<const uint8_t*>(all.data());
  // The encoding is given by hand in both directions, so the result does not hang on what AUTO
  // would guess.
  const std::string utf8 = text_as_utf8(bytes, all.size(), E::CP437);
  const auto* back = reinterpret_cast<const uint8_t*>(utf8.data());
  // Holds only if no two bytes turn into the same character. Byte 01 goes out as U+263A and
  // returns as 01, while tab and line ends go out as themselves.
  EXPECT_EQ(bytes_of(decode_to_cp437(back, utf8.size(), E::UTF8)), all);
}

TEST(TextEncoding, NamesOnTheCommandLine) {
  const struct {
    const char* name;
    bool known;
    TextEncoding encoding;
  } names[] = {{"cp437", true, E::CP437},    {"utf-8", true, E::UTF8},
               {"UTF-8", true, E::UTF8},     {"utf-16", true, E::UTF16},
               {"latin-1", true, E::LATIN1}, {"latin1", true, E::LATIN1},
               {"ebcdic", false, E::AUTO},   {"", false, E::AUTO}};
  // Starting each turn from AUTO keeps one name's result from carrying over to the next; for an
  // unknown name the value must still be AUTO afterwards.
  for (const auto& n : names) {
    TextEncoding got = E::AUTO;
    EXPECT_EQ(parse_text_encoding(n.name, got), n.known) << n.name;
    EXPECT_EQ(got, n.encoding) << n.name;
  }
}

}  // namespace
