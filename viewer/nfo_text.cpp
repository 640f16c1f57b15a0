#include "viewer/nfo_text.h"

#include <cstring>
#include <limits>

int32_t shown_text_length(const uint8_t* text, uint32_t size) {
  if (!text) return 0;
  const void* zero = std::memchr(text, 0, size);
  const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - text) : size;
  constexpr auto longest = static_cast<size_t>(std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(length < longest ? length : longest);
}
