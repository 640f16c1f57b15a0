// Our embedded cursor and icon as editable copies, and the small edits the reader tests make:
// finding a chunk, overwriting a field, adding a chunk to the RIFF form.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/little_endian.h"
#include "resources/cursor_and_icon.h"

inline std::vector<uint8_t> our_cursor() {
  return std::vector<uint8_t>(ANIM_CURSOR, ANIM_CURSOR + ANIM_CURSOR_SIZE);
}

inline std::vector<uint8_t> our_icon_image() {
  return std::vector<uint8_t>(ICON_IMAGE, ICON_IMAGE + ICON_IMAGE_SIZE);
}

inline std::vector<uint8_t> our_icon_group() {
  return std::vector<uint8_t>(ICON_GROUP, ICON_GROUP + ICON_GROUP_SIZE);
}

// Offset of the `nth` (from 0) occurrence of a four-character code; the size of `bytes` when
// there is none.
inline size_t find_code(const std::vector<uint8_t>& bytes, const char (&code)[5], int nth = 0) {
  auto at = bytes.begin();
  for (int i = 0;; ++i) {
    at = std::search(at, bytes.end(), code, code + 4);
    if (at == bytes.end() || i == nth) break;
    ++at;
  }
  return static_cast<size_t>(at - bytes.begin());
}

inline uint32_t get_u32(const std::vector<uint8_t>& bytes, size_t at) {
  return le32(bytes.data() + at);
}

inline void put_u32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  store_le32(bytes.data() + at, value);
}

inline void put_u16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  store_le16(bytes.data() + at, value);
}

// Appends a chunk (id, size, body, pad byte when odd) to the RIFF form and grows its size.
inline void add_chunk(std::vector<uint8_t>& file, const char (&id)[5],
                      const std::vector<uint32_t>& words, size_t extra_bytes = 0) {
  std::vector<uint8_t> body(words.size() * 4 + extra_bytes, 0);
  for (size_t i = 0; i < words.size(); ++i) put_u32(body, i * 4, words[i]);
  file.insert(file.end(), id, id + 4);
  file.resize(file.size() + 4);
  put_u32(file, file.size() - 4, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) file.push_back(0);
  put_u32(file, 4, static_cast<uint32_t>(file.size() - 8));
}
