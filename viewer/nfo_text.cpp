#include "viewer/nfo_text.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/file_mapping.h"

int32_t shown_text_length(const uint8_t* text, uint32_t size) {
  if (!text) return 0;
  const void* zero = std::memchr(text, 0, size);
  const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - text) : size;
  constexpr auto longest = static_cast<size_t>(std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(length < longest ? length : longest);
}

void show_decoded_text(ViewerState& state) {
  const size_t size = state.nfo_text ? state.nfo_size : 0;
  show_file_bytes(state, std::vector<uint8_t>(state.nfo_text, state.nfo_text + size));
}

void show_file_bytes(ViewerState& state, std::vector<uint8_t> bytes) {
  state.file_bytes = std::move(bytes);
  state.shown_text =
      decode_to_cp437(state.file_bytes.data(), state.file_bytes.size(), state.encoding);
  state.nfo_text = state.shown_text.empty() ? nullptr : state.shown_text.data();
  state.text_length =
      shown_text_length(state.nfo_text, static_cast<uint32_t>(state.shown_text.size()));
}

bool read_nfo_file(const char* name, std::vector<uint8_t>& bytes, std::string& reason) {
  errno = 0;
  FileHandle file = open_existing_file(name);
  if (!file_handle_valid(file)) {
    reason = errno != 0 ? std::strerror(errno) : "not a regular file";
    return false;
  }
  FileMapping mapping = create_file_mapping(file);
  MappedView view = map_view_of_file(mapping);
  bytes.assign(view.data, view.data + (view.data ? view.size : 0));
  unmap_view_of_file(view);
  close_file_mapping(mapping);
  close_file(file);
  return true;
}
