// The exports: --png's picture is what the window shows of the same lines, pixel for pixel, and
// a UTF-16 or UTF-8 file draws the glyphs its CP437 twin draws; --text gives UTF-8.
#include "viewer/text_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/viewer/nfo_samples.h"
#include "tests/viewer/png_picture.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/png_writer.h"
#include "viewer/text_encoding.h"

namespace {

class TextExport : public ViewerTest {
 protected:
  // Exports `text` as a PNG through the command and reads it back.
  PngPicture export_png(const std::string& text) {
    const std::string nfo = write_text(folder_, "export.nfo", text);
    const std::string png = folder_.file("out.png");
    ViewerOptions options;
    options.nfo_file = nfo.c_str();
    options.png_file = png.c_str();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(export_command(options, stdout, err), 0) << read_back(err);
    std::fclose(err);
    return read_png(png);
  }
  // The window's text area, scrolled `rise` pixels up from the start, against the picture.
  void expect_window_shows(const PngPicture& picture, int rise) {
    ticks(2 + rise);
    message(WM_PAINT);
    const Canvas& screen = window_memory_screen(window_);
    const Rect& area = viewer_.window.text_area;
    const Rect& text = text_rect();
    int differing = 0;
    for (int32_t y = area.top; y < area.bottom; ++y) {
      for (int32_t x = area.left; x < area.right; ++x) {
        differing += canvas_pixel(screen, x, y) != picture.at(x - text.left, y - text.top);
      }
    }
    EXPECT_EQ(differing, 0) << "of the text area's pixels, at text top " << text.top;
  }
};

TEST_F(TextExport, PictureIsWhatTheWindowShowsOfTheSameLines) {
  const std::string text = cp437_art();
  const PngPicture picture = export_png(text);
  EXPECT_EQ(picture.width, 100 * 7);   // every column, also past the window's width
  EXPECT_EQ(picture.height, 43 * 13);  // every line
  int red = 0;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) red += picture.rgb[i] == 0xFF;
  EXPECT_GT(red, 1000) << "red text on black";
  open(text);
  expect_window_shows(picture, 200);
}

TEST_F(TextExport, Utf16AndUtf8FilesDrawTheGlyphsOfTheirCp437Twin) {
  const std::string cp437 = cp437_art();
  const PngPicture picture = export_png(cp437);
  for (const std::string& file : {utf8_as_utf16(cp437_as_utf8(cp437)),
                                  UTF8_BOM + cp437_as_utf8(cp437), cp437_as_utf8(cp437)}) {
    SCOPED_TRACE(file.substr(0, 2) == "\xFF\xFE" ? "utf-16" : "utf-8");
    EXPECT_EQ(export_png(file).rgb, picture.rgb);
  }
  open(utf8_as_utf16(cp437_as_utf8(cp437)));
  expect_window_shows(picture, 300);
}

TEST_F(TextExport, ChosenEncodingReachesTheWindow) {
  // As Latin-1 the bytes C9 and E9 are É and é; as CP437 (the guess) a box corner and Θ.
  const std::string latin1 = "\xC9t\xE9\r\n";
  viewer_.process.encoding = TextEncoding::LATIN1;
  open(latin1);
  EXPECT_EQ(
      std::string(viewer_.process.nfo_text, viewer_.process.nfo_text + viewer_.process.text_length),
      "\x90t\x82\r\n");
}

TEST_F(TextExport, TextGoesOutAsUtf8) {
  const std::string nfo = write_text(folder_, "a.nfo", "\xC9\xCD\xBB \x82t\xE9\r\n\x01");
  ViewerOptions options;
  options.nfo_file = nfo.c_str();
  options.text = true;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(export_command(options, out, err), 0);
  EXPECT_EQ(read_back(out), "\u2554\u2550\u2557 \u00E9t\u0398\r\n\u263A");
  EXPECT_EQ(read_back(err), "");
  std::fclose(out);
  std::fclose(err);
}

TEST_F(TextExport, FailuresAreOneLineAndExitOne) {
  const std::string nfo = write_text(folder_, "a.nfo", "text");
  const std::string empty = write_text(folder_, "empty.nfo", "");
  const std::string line_breaks = write_text(folder_, "breaks.nfo", "\r\n\n\r\n");
  const std::string out = folder_.file("out.png");
  const std::string missing_folder = folder_.file("no/such/out.png");
  struct Case {
    std::string file;
    const char* png;  // null for --text
    const char* says;
  } cases[] = {
      {folder_.file("absent.nfo"), nullptr, "No such file or directory"},
      {folder_.file(""), nullptr, "not a regular file"},
      {nfo, missing_folder.c_str(), "No such file or directory"},
      {empty, missing_folder.c_str(), "the text is empty"},
      {line_breaks, out.c_str(), "only line breaks"},
  };
  for (const Case& c : cases) {
    ViewerOptions options;
    options.nfo_file = c.file.c_str();
    options.png_file = c.png;
    options.text = c.png == nullptr;
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(export_command(options, stdout, err), 1) << c.file;
    const std::string said = read_back(err);
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    std::fclose(err);
  }
}

}  // namespace

// libpng's refusal is the reason given, and libpng prints nothing of its own beside it.
TEST_F(TextExport, LibpngsErrorIsTheReasonAndPrintsNothing) {
  const std::string png = folder_.file("zero.png");
  std::string reason;
  testing::internal::CaptureStderr();
  const bool written = write_png(canvas_create(0, 13), png.c_str(), reason);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(written);
  EXPECT_NE(reason.find("IHDR"), std::string::npos) << reason;
  EXPECT_EQ(printed, "");
  EXPECT_EQ(read_png(png).width, 0);
}

// A failed write removes the regular file it made, never what else the path names.
TEST_F(TextExport, AFailedWriteToADeviceLeavesTheDevice) {
  struct stat before {};
  ASSERT_EQ(stat("/dev/full", &before), 0);
  ASSERT_TRUE(S_ISCHR(before.st_mode));
  std::string reason;
  EXPECT_FALSE(write_png(canvas_create(8, 13), "/dev/full", reason));
  EXPECT_EQ(reason, std::strerror(ENOSPC));
  struct stat after {};
  ASSERT_EQ(stat("/dev/full", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
}
