/*
 * Reads a text file and settles which bytes are drawn. Once nfo_bytes is filled, show_decoded_text
 * points nfo_text into it or into shown_text, so it must run again whenever either vector changes.
 */
#include "viewer/nfo_text.h"

#include <cstring>
#include <limits>

#include "platform/file_read.h"

int32_t shown_text_length(const uint8_t* text, uint32_t size) {
  if (!text) return 0;
  const void* zero = std::memchr(text, 0, size);
  const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - text) : size;
  constexpr auto longest = static_cast<size_t>(std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(length < longest ? length : longest);
}

void show_decoded_text(ViewerState& state) {
  const std::vector<uint8_t>& bytes = state.nfo_bytes;
  // Code page 437 bytes are their own glyphs: drawn from the file's bytes, without a copy.
  const bool as_is =
      resolve_text_encoding(bytes.data(), bytes.size(), state.encoding) == TextEncoding::CP437;
  // Code page 437 leaves this empty, which also drops an earlier text's decoded copy.
  state.shown_text =
      as_is ? std::vector<uint8_t>{} : decode_to_cp437(bytes.data(), bytes.size(), state.encoding);
  const std::vector<uint8_t>& glyphs = as_is ? bytes : state.shown_text;
  // An empty vector's data() may be non-null, so no text is always null here.
  state.nfo_text = glyphs.empty() ? nullptr : glyphs.data();
  state.nfo_size = static_cast<uint32_t>(glyphs.size());
  // Can be less than nfo_size: five bytes with a zero third give 2.
  state.text_length = shown_text_length(state.nfo_text, state.nfo_size);
}

bool read_nfo_file(const char* name, std::vector<uint8_t>& bytes, std::string& reason) {
  int error = 0;
  const FileRead read = read_whole_file(name, NFO_SIZE_LIMIT, bytes, &error);
  if (read == FileRead::OK) return true;
  reason = file_read_reason(read, error, NFO_SIZE_LIMIT);
  return false;
}
