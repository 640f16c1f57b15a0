/*
 * Exports the NFO file without opening a window, either as UTF-8 text or as a PNG. The raw bytes
 * are read once and then decoded for the chosen form: straight to UTF-8, or to CP437 glyphs that
 * are measured, checked against the size limit, drawn on a memory canvas and written out. Failures
 * pass through one helper that prints the line and supplies the exit code.
 */
#include "viewer/text_export.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/font.h"
#include "viewer/layout.h"
#include "viewer/nfo_text.h"
#include "viewer/png_writer.h"
#include "viewer/scrolling.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int EXPORT_FAILED = 1;

int fail(std::FILE* err, const std::string& what) {
  std::fprintf(err, "vantorell: %s\n", what.c_str());
  return EXPORT_FAILED;
}

// The text's size in `font`: the widest line's width and the height of all lines.
Rect measured_size(const Font* font, const uint8_t* text, int32_t length) {
  Rect size{0, 0, 0, 0};
  // One pixel is enough, since this canvas only carries the font for measuring.
  Canvas measure = canvas_create(1, 1);
  select_font(measure, font);
  draw_text(measure, text, length, &size, MEASURE_FLAGS);
  return size;
}

int export_text(const uint8_t* bytes, size_t size, TextEncoding encoding, std::FILE* out,
                std::FILE* err) {
  const std::string text = text_as_utf8(bytes, size, encoding);
  // Cleared so that a failure which sets no errno is not reported with an older call's error.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // fwrite may only fill the buffer, so a full disk can first show at the flush. An empty text
  // writes 0 of 0 bytes and succeeds.
  if (!written || std::fflush(out) != 0) {
    return fail(err, std::string("cannot write the text to stdout: ") +
                         (errno != 0 ? std::strerror(errno) : "write failed"));
  }
  return 0;
}

}  // namespace

Rect text_picture_size(const uint8_t* text, int32_t length) {
  Font* font = create_font(TEXT_FONT);
  const Rect size = measured_size(font, text, length);
  delete_font(font);
  return size;
}

Canvas text_picture(const uint8_t* text, int32_t length) {
  Font* font = create_font(TEXT_FONT);
  Rect size = measured_size(font, text, length);
  Canvas picture = canvas_create(size.right, size.bottom);
  fill_rect(picture, Rect{0, 0, size.right, size.bottom}, Brush{0});
  select_font(picture, font);
  set_bk_mode(picture, TRANSPARENT);
  set_text_color(picture, TEXT_COLOR);
  draw_text(picture, text, length, &size, TEXT_FLAGS);
  // The canvas outlives this function but the font does not; without this the returned picture
  // would point at a deleted font.
  picture.font = nullptr;
  delete_font(font);
  return picture;
}

int export_picture(const char* path, const std::vector<uint8_t>& glyphs, std::FILE* err) {
  const auto length = static_cast<int32_t>(glyphs.size());
  const Rect size = text_picture_size(glyphs.data(), length);
  if (length == 0) return fail(err, std::string(path) + ": the text is empty, nothing to draw");
  // Line breaks alone have height but no width, and a PNG cannot be 0 pixels wide.
  if (size.right == 0) {
    return fail(err, std::string(path) + ": the text has only line breaks, nothing to draw");
  }
  // Checked before text_picture allocates the surface. The product is taken in 64 bits because
  // 1000 x 3,000,000 pixels already exceeds a 32-bit int.
  if (int64_t{size.right} * size.bottom > PNG_PIXEL_LIMIT) {
    return fail(err, std::string(path) + ": the picture would be " + std::to_string(size.right) +
                         " x " + std::to_string(size.bottom) + " pixels, more than " +
                         std::to_string(PNG_PIXEL_LIMIT >> 20) + " megapixels");
  }
  const Canvas picture = text_picture(glyphs.data(), length);
  std::string reason;
  if (!write_png(picture, path, reason)) return fail(err, std::string(path) + ": " + reason);
  return 0;
}

int export_command(const ViewerOptions& options, std::FILE* out, std::FILE* err) {
  const char* name = options.nfo_file ? options.nfo_file : NFO_FILE_NAME;
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!read_nfo_file(name, bytes, reason)) return fail(err, std::string(name) + ": " + reason);
  // Takes the file's own bytes, not the CP437 glyphs, so characters that code page lacks survive
  // in the text. When both outputs are set, text wins and no picture is made.
  if (options.text) return export_text(bytes.data(), bytes.size(), options.encoding, out, err);
  return export_picture(options.png_file,
                        decode_to_cp437(bytes.data(), bytes.size(), options.encoding), err);
}
