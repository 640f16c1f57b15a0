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
  state.shown_text =
      decode_to_cp437(state.nfo_bytes.data(), state.nfo_bytes.size(), state.encoding);
  state.nfo_text = state.shown_text.empty() ? nullptr : state.shown_text.data();
  state.nfo_size = static_cast<uint32_t>(state.shown_text.size());
  state.text_length = shown_text_length(state.nfo_text, state.nfo_size);
}

bool read_nfo_file(const char* name, std::vector<uint8_t>& bytes, std::string& reason) {
  int error = 0;
  const FileRead read = read_whole_file(name, NFO_SIZE_LIMIT, bytes, &error);
  if (read == FileRead::OK) return true;
  reason = file_read_reason(read, error, NFO_SIZE_LIMIT);
  return false;
}
