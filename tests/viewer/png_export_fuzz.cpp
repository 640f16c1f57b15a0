// libFuzzer entry: any bytes as the text of an NFO file exported as --png exports it, the first
// byte choosing the encoding (the reading of the file itself is the viewer's, tested apart). The
// export must succeed, or refuse a text with nothing to draw, saying why and making no file;
// the PNG it writes must read back as exactly the picture of the same text, pixel for pixel.
// The first FUZZ_MAX_INPUT_BYTES only, and a text whose picture is larger than PICTURE_PIXELS
// is left out: every path of decoding, measuring, drawing and writing lies in a few short
// lines, and a larger picture only costs the time of clearing, drawing and compressing more
// pixels.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/viewer/png_picture.h"
#include "viewer/text_encoding.h"
#include "viewer/text_export.h"

namespace {

constexpr int64_t PICTURE_PIXELS = int64_t{1} << 12;

constexpr TextEncoding ENCODINGS[] = {TextEncoding::AUTO, TextEncoding::CP437, TextEncoding::UTF8,
                                      TextEncoding::UTF16, TextEncoding::LATIN1};

void remove_folder();

// The process's own folder for the PNG, removed at exit: in memory where the system has such a
// folder (the PNG is written and read back once per input), else the temporary folder.
const std::string& folder() {
  // Never destroyed, so that the exit handler still has it.
  static const std::string& made = *new std::string([] {
    const char* tmp = std::getenv("TMPDIR");
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
    std::string pattern = std::string(base) + "/vantorell-png-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()) || std::atexit(remove_folder) != 0) std::abort();
    return pattern;
  }());
  return made;
}

void remove_folder() {
  for (const char* name : {"/out.png", ""}) std::remove((folder() + name).c_str());
}

// Pixel by pixel over the rows as they lie, without a call per pixel.
bool same_picture(const PngPicture& png, const Canvas& picture) {
  if (png.width != picture.width || png.height != picture.height) return false;
  const uint8_t* rgb = png.rgb.data();
  for (uint32_t pixel : picture.pixels) {
    const uint32_t read = static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    if (read != (pixel & 0xFFFFFF)) return false;
    rgb += 3;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size = std::min<size_t>(size, FUZZ_MAX_INPUT_BYTES);
  if (size == 0) return 0;
  const TextEncoding encoding = ENCODINGS[data[0] % std::size(ENCODINGS)];
  const std::vector<uint8_t> glyphs = decode_to_cp437(data + 1, size - 1, encoding);
  const auto length = static_cast<int32_t>(glyphs.size());
  const Rect measured = text_picture_size(glyphs.data(), length);
  if (int64_t{measured.right} * measured.bottom > PICTURE_PIXELS) return 0;
  const std::string png = folder() + "/out.png";
  std::remove(png.c_str());
  // What the export says goes to memory, not to a file per input.
  char* said = nullptr;
  size_t said_bytes = 0;
  std::FILE* err = open_memstream(&said, &said_bytes);
  if (!err) std::abort();
  const int status = export_picture(png.c_str(), glyphs, err);
  std::fclose(err);
  std::free(said);
  const bool said_why = said_bytes > 0;

  const Canvas picture = text_picture(glyphs.data(), length);
  if (picture.width == 0 || picture.height == 0) {
    // Nothing to draw (no text, or line breaks alone): refused with its reason, no file made.
    if (status != 1 || !said_why || read_png(png).width != 0) std::abort();
    return 0;
  }
  if (status != 0 || said_why || !same_picture(read_png(png), picture)) std::abort();
  return 0;
}
