#include "platform/ansi_text.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
  const char* ansi;
  const char* utf8;
};

TEST(AnsiText, Windows1254BytesBecomeUtf8) {
  const Conversion cases[] = {
      {"Nfo Bulunamad\xFD. Vantorell.Nfo Not Found.",
       "Nfo Bulunamad\u0131. Vantorell.Nfo Not Found."},
      {"...::: QELT :::...", "...::: QELT :::..."},
      {"\x80", "\u20AC"},  // euro sign, three bytes
      {"\x81", "\u0081"},  // undefined in the page: the control of the same value
      {"\x9F", "\u0178"},  // Y with diaeresis
      {"\xD0\xDD\xDE", "\u011E\u0130\u015E"},  // the Turkish capitals
      {"\xF0\xFD\xFE", "\u011F\u0131\u015F"},  // and small letters
      {"\xE9\xFF", "\u00E9\u00FF"},            // Latin-1 where the page agrees with it
      {"", ""},
  };
  for (const Conversion& c : cases) EXPECT_EQ(ansi_to_utf8(c.ansi), c.utf8) << c.ansi;
}

TEST(AnsiText, Utf8BecomesWindows1254BytesWhereThePageHasThem) {
  const Conversion cases[] = {
      {"\xDCr\xFCn.nfo", "\u00DCr\u00FCn.nfo"},  // a Turkish file name comes back whole
      {"\xFD\xDE\x80", "\u0131\u015E\u20AC"},    // two- and three-byte sequences
      {"?.nfo", "\u4E2D.nfo"},                   // a character the page lacks
      {"?a?",
       "\xFF"
       "a\xC3"},                  // a stray byte, a cut-off sequence
      {"?", "\xF0\x9F\x98\x80"},  // beyond U+FFFF: one character the page lacks, one '?'
      {"??", "\xC0\xAF"},         // an overlong form: a '?' for each byte
  };
  for (const Conversion& c : cases) EXPECT_EQ(utf8_to_ansi(c.utf8), c.ansi) << c.utf8;
}

}  // namespace
