/*
 * Converts pictures between packed 0xAARRGGBB words and the R, G, B, A byte order that libpng
 * reads and writes, one function for each direction.
 */
#include "tools/png_file.h"

#include <png.h>

namespace {

constexpr int BYTES_PER_PIXEL = 4;

}  // namespace

bool write_png_file(const std::string& path, const RgbaPicture& picture, std::string& reason) {
  std::vector<uint8_t> bytes;
  bytes.reserve(picture.pixels.size() * BYTES_PER_PIXEL);
  for (uint32_t p : picture.pixels) {
    // Shifting the word keeps the byte order independent of the machine: 0x80FF0010 becomes FF 00
    // 10 80, alpha last.
    bytes.insert(bytes.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                               static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr)) {
    reason = image.message;
    return false;
  }
  return true;
}

bool read_png_file(const std::string& path, RgbaPicture& picture, std::string& reason) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    reason = image.message;
    return false;
  }
  // Set after the header is read, because that call fills in the file's own format. PNG_IMAGE_SIZE
  // below depends on it, giving four bytes a pixel.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    reason = image.message;
    png_image_free(&image);
    return false;
  }
  // The caller's picture changes only from here on, so a failed read leaves it as it was.
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels.clear();
  for (size_t i = 0; i + BYTES_PER_PIXEL <= bytes.size(); i += BYTES_PER_PIXEL) {
    picture.pixels.push_back(static_cast<uint32_t>(bytes[i + 3]) << 24 |
                             static_cast<uint32_t>(bytes[i]) << 16 |
                             static_cast<uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2]);
  }
  return true;
}
