// libFuzzer entry: any bytes as an NFO file in every encoding. The glyphs must hold no zero
// byte (it would end the text), the UTF-8 must be well formed, and both must tell the same
// characters: one glyph for each character of the UTF-8. The first FUZZ_MAX_INPUT_BYTES only:
// every path of the decoders lies in the first few characters, the rest is their repetition.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "viewer/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size = std::min<size_t>(size, FUZZ_MAX_INPUT_BYTES);
  for (TextEncoding encoding : {TextEncoding::AUTO, TextEncoding::CP437, TextEncoding::UTF8,
                                TextEncoding::UTF16, TextEncoding::LATIN1}) {
    const std::vector<uint8_t> glyphs = decode_to_cp437(data, size, encoding);
    const std::string utf8 = text_as_utf8(data, size, encoding);
    for (uint8_t glyph : glyphs)
      if (glyph == 0) std::abort();
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    size_t characters = 0;
    for (size_t at = 0; at < utf8.size(); ++characters) {
      const int32_t code_point = next_utf8(bytes, utf8.size(), at);
      if (code_point <= 0) std::abort();
    }
    if (characters != glyphs.size()) std::abort();
  }
  return 0;
}
