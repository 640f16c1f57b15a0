#include "viewer/png_writer.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int BYTES_PER_PIXEL = 3;
constexpr int BIT_DEPTH = 8;

// libpng's own handlers print to stderr; ours keep its error as the reason instead, and
// its warnings (about what it corrects itself) to themselves.
constexpr size_t LIBPNG_MESSAGE_BYTES = 128;

void keep_error(png_structp png, png_const_charp message) {
  auto* kept = static_cast<char*>(png_get_error_ptr(png));
  std::snprintf(kept, LIBPNG_MESSAGE_BYTES, "%s", message);
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; nothing with a destructor lives between setjmp and there.
bool write_rows(std::FILE* file, const Canvas& canvas, std::vector<uint8_t>& row,
                std::string& reason) {
  char libpng_error[LIBPNG_MESSAGE_BYTES] = "libpng failed";
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, libpng_error, keep_error, ignore_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    reason = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    reason = errno != 0 ? std::strerror(errno) : libpng_error;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width),
               static_cast<png_uint_32>(canvas.height), BIT_DEPTH, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The surface's pixels are 0x00RRGGBB words; PNG wants the bytes R, G, B. One row at a time,
  // so a tall text's picture is not held twice.
  const uint32_t* pixel = canvas.pixels.data();
  for (int32_t y = 0; y < canvas.height; ++y) {
    for (int32_t x = 0; x < canvas.width; ++x, ++pixel) {
      row[x * BYTES_PER_PIXEL] = static_cast<uint8_t>(*pixel >> 16);
      row[x * BYTES_PER_PIXEL + 1] = static_cast<uint8_t>(*pixel >> 8);
      row[x * BYTES_PER_PIXEL + 2] = static_cast<uint8_t>(*pixel);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const Canvas& canvas, const char* path, std::string& reason) {
  std::vector<uint8_t> row(static_cast<size_t>(canvas.width) * BYTES_PER_PIXEL);

  errno = 0;
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  // Only a regular file is ours to remove when the write fails: a device or a pipe the user
  // named (/dev/full, /dev/stdout) stays where it is.
  struct stat opened {};
  const bool regular = fstat(fileno(file), &opened) == 0 && S_ISREG(opened.st_mode);
  errno = 0;
  bool ok = write_rows(file, canvas, row, reason);
  if (std::fflush(file) != 0 && ok) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (std::fclose(file) != 0 && ok) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (!ok && regular) std::remove(path);
  return ok;
}
