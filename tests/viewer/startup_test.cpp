// The whole run on the test window backend: start-up, the missing-file box, the dialog loop
// with keys and time, shutdown; and the music the command line may choose.
#include "viewer/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/drivers.h"
#include "platform/memory/memory_drivers.h"
#include "platform/sdl/sdl_drivers.h"
#include "resources/builtin_module.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/music.h"

namespace {

class StartupTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    the_viewer() = Viewer{};
    // Where a message box cannot show, it writes to stderr; keep every box there.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");  // the drivers SDL would choose by itself
  }
  void TearDown() override {
    destroy_cursor(the_viewer().process.anim_cursor);
    the_viewer().process.anim_cursor = nullptr;
    ViewerTest::TearDown();
  }
  // viewer_run on a file holding `text` (none when `text` is null), stderr captured.
  int run(const char* text, const char* name = "test.nfo") {
    path_ = text ? write_text(folder_, name, text) : folder_.file(name);
    the_viewer().process.nfo_name = path_.c_str();
    testing::internal::CaptureStderr();
    const int code = viewer_run();
    stderr_ = testing::internal::GetCapturedStderr();
    return code;
  }
  const Viewer& viewer() const { return the_viewer(); }
  std::string path_;
  std::string stderr_;
};

TEST_F(StartupTest, AMissingFileShowsTheBoxNamingItAndEndsWithZero) {
  EXPECT_EQ(run(nullptr, "absent.nfo"), 0);
  EXPECT_EQ(stderr_, "Opps ! Yapma Rilo: Nfo Bulunamad\u0131. " + path_ + " Not Found.\n");
  EXPECT_EQ(wave_out_memory_counts().opens, 0u);  // no window, so no music
}

// A FIFO with no writer would hold up a blocking open for good; each of these is named with the
// reason, then the box shows, at once.
TEST_F(StartupTest, WhatIsNotARegularFileIsNamedAndTheBoxShowsAtOnce) {
  const std::string fifo = folder_.file("fifo.nfo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, folder_.path(), std::string("/dev/zero")}) {
    the_viewer().process.nfo_name = name.c_str();
    testing::internal::CaptureStderr();
    EXPECT_EQ(viewer_run(), 0) << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vantorell: " + name +
                  ": not a regular file\nOpps ! Yapma Rilo: Nfo Bulunamad\u0131. " + name +
                  " Not Found.\n");
    destroy_cursor(the_viewer().process.anim_cursor);  // each run loads its own
    the_viewer().process.anim_cursor = nullptr;
  }
  EXPECT_EQ(wave_out_memory_counts().opens, 0u);
}

TEST_F(StartupTest, AFileOverTheSizeLimitIsNamedAndTheBoxShows) {
  const std::string big = write_text(folder_, "big.nfo", "");
  ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(NFO_SIZE_LIMIT) + 1), 0);  // sparse
  the_viewer().process.nfo_name = big.c_str();
  testing::internal::CaptureStderr();
  EXPECT_EQ(viewer_run(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "vantorell: " + big +
                ": larger than 256 MiB\nOpps ! Yapma Rilo: Nfo Bulunamad\u0131. " + big +
                " Not Found.\n");
}

TEST_F(StartupTest, AMusicFileThatIsAFifoIsRefusedAtOnce) {
  const std::string fifo = folder_.file("tune.xm");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ViewerState state;
  state.music_file = fifo.c_str();
  testing::internal::CaptureStderr();
  start_music(state);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "vantorell: " + fifo + ": not a regular file\n");
  EXPECT_EQ(player_playing(), 0u);
}

TEST_F(StartupTest, TheDefaultNameGetsTheFixedText) {
  EXPECT_EQ(missing_file_text("Vantorell.nfo"), "Nfo Bulunamad\xFD. Vantorell.Nfo Not Found.");
  EXPECT_EQ(missing_file_text("/x/a.nfo"), "Nfo Bulunamad\xFD. /x/a.nfo Not Found.");
  EXPECT_EQ(missing_file_text("\u00DCr\u00FCn.nfo"),
            "Nfo Bulunamad\xFD. \xDCr\xFCn.nfo Not Found.");
}

TEST_F(StartupTest, XEndsTheRunWithZeroWhileTheMusicPlaysAndEverythingIsReleased) {
  window_memory_advance(100);
  window_memory_post(WM_KEYDOWN, 'X');
  EXPECT_EQ(run("text\r\n"), 0);
  EXPECT_EQ(stderr_, "");
  EXPECT_TRUE(wave_out_memory_is_playing());
  EXPECT_EQ(viewer().process.nfo_text, nullptr);
  EXPECT_TRUE(viewer().process.nfo_bytes.empty());
  EXPECT_EQ(viewer().process.header_font, nullptr);
  EXPECT_EQ(viewer().process.text_font, nullptr);
  EXPECT_EQ(viewer().window.text_rect.top, 388 - 2);  // four ticks at 25 ms
}

TEST_F(StartupTest, AtFiveMillisecondsTheTextMovesTwoHundredPixelsASecond) {
  for (int i = 0; i < 4; ++i) window_memory_post(WM_KEYDOWN, VK_ADD);
  window_memory_advance(10);    // the first two ticks: down one pixel and back
  window_memory_advance(1000);  // rising
  window_memory_post(WM_KEYDOWN, 'X');
  EXPECT_EQ(run(block_lines(60, 80).c_str()), 0);
  EXPECT_EQ(viewer().window.text_rect.top, 388 - 200);
}

TEST_F(StartupTest, WhilePausedTheNextTickComesAfterThePausePeriod) {
  window_memory_advance(50);  // two ticks: back at 388, rising
  window_memory_post(WM_KEYDOWN, 'P');
  window_memory_advance(PAUSE_INTERVAL - 1);
  window_memory_post(WM_KEYDOWN, 'X');
  EXPECT_EQ(run(block_lines(5, 5).c_str()), 0);
  EXPECT_EQ(viewer().window.text_rect.top, 388);

  destroy_cursor(the_viewer().process.anim_cursor);
  the_viewer() = Viewer{};
  window_memory_clear();
  window_memory_advance(50);
  window_memory_post(WM_KEYDOWN, 'P');
  window_memory_advance(PAUSE_INTERVAL);
  window_memory_post(WM_KEYDOWN, 'X');
  EXPECT_EQ(run(block_lines(5, 5).c_str()), 0);
  EXPECT_EQ(viewer().window.text_rect.top, 387);
}

TEST_F(StartupTest, EnterDoesNothingAndEscClosesLikeX) {
  window_memory_post(WM_KEYDOWN, VK_RETURN);
  window_memory_post(WM_KEYDOWN, '0');  // nothing
  window_memory_post(WM_KEYDOWN, VK_ESCAPE);
  window_memory_post(WM_KEYDOWN, 'P');  // never reaches the closed window
  EXPECT_EQ(run("text\r\n"), 0);
  EXPECT_EQ(viewer().scroll.scrolling, 1u);
  EXPECT_EQ(viewer().window.text_rect.top, 388);
  EXPECT_EQ(viewer().scroll.dragging, 0u);
}

TEST_F(StartupTest, WithoutADisplayTheViewerSaysSoAfterTheFileCheck) {
  // The real window driver, which finds no display, beside the in-memory audio device.
  static const PlatformDrivers no_display = {"sdl-window", &WINDOW_SDL, &CURSOR_MEMORY,
                                             &WAVE_OUT_MEMORY, &MESSAGE_BOX_MEMORY};
  platform_use(no_display);
  EXPECT_EQ(run("text\r\n"), VIEWER_EXIT_NO_WINDOW);
  EXPECT_EQ(stderr_, "vantorell: no display\n");
  EXPECT_EQ(wave_out_memory_counts().opens, 0u);
  EXPECT_EQ(viewer().process.nfo_text, nullptr);  // released all the same
}

TEST_F(StartupTest, AModuleFileThatDoesNotLoadIsReportedInOneLine) {
  ViewerState state;
  state.music_file = "/nonexistent/tune.xm";
  testing::internal::CaptureStderr();
  start_music(state);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(written.rfind("vantorell: /nonexistent/tune.xm: ", 0), 0u) << written;
  EXPECT_GT(written.size(), std::string("vantorell: /nonexistent/tune.xm: \n").size());
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
  EXPECT_EQ(player_playing(), 0u);
}

TEST_F(StartupTest, AModuleFilePlaysInPlaceOfTheBuiltInOne) {
  const std::string module =
      write_text(folder_, "tune.xm",
                 std::string(reinterpret_cast<const char*>(BUILTIN_MODULE), BUILTIN_MODULE_SIZE));
  ViewerState state;
  state.music_file = module.c_str();
  testing::internal::CaptureStderr();
  start_music(state);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(player_playing(), 0u);
  EXPECT_TRUE(wave_out_memory_is_playing());
}

}  // namespace

namespace {

TEST_F(StartupTest, ADroppedFileIsShownFromTheStartOfItsScroll) {
  const std::string dropped = write_text(folder_, "dropped.nfo", "\xE2\x95\x94 new\r\nline\r\n");
  window_memory_advance(2000);  // the first text well into view
  window_memory_post(WM_KEYDOWN, 'P');
  window_memory_post(WM_KEYDOWN, VK_RIGHT);
  window_memory_post_drop(dropped.c_str());
  window_memory_post(WM_KEYDOWN, 'X');
  EXPECT_EQ(run(std::string(100, 'w').append("\r\nold text\r\n").c_str()), 0);
  EXPECT_EQ(stderr_, "");
  // The text itself goes at shutdown; its index tells what was shown: the decoded glyphs (the
  // corner one byte, not three), two lines.
  EXPECT_EQ(viewer().window.lines.length, 13);
  EXPECT_EQ(viewer().window.text_rect.top, 388);  // wholly below the area, about to rise
  EXPECT_EQ(viewer().window.text_rect.left, 0);
  EXPECT_EQ(viewer().window.text_rect.bottom, 388 + 2 * 13);
  EXPECT_EQ(viewer().window.lines.lines, 2);  // its own line index
  EXPECT_EQ(viewer().scroll.scrolling, 1u);   // as if given on the command line
}

TEST_F(StartupTest, AnUnreadableDropLeavesTheTextAndSaysWhyInOneLine) {
  const std::string absent = folder_.file("absent.nfo");
  window_memory_advance(2000);
  window_memory_post_drop(absent.c_str());
  window_memory_post_drop(folder_.path().c_str());
  window_memory_post(WM_KEYDOWN, 'X');
  EXPECT_EQ(run("old text\r\n"), 0);
  EXPECT_EQ(stderr_, "vantorell: " + absent + ": No such file or directory\nvantorell: " +
                         folder_.path() + ": not a regular file\n");
  EXPECT_EQ(viewer().window.lines.length, 10);    // still the old text
  EXPECT_LT(viewer().window.text_rect.top, 388);  // still where the scroll had taken it
}

}  // namespace
