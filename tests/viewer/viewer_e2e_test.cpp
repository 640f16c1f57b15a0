// The viewer program on an X server of its own: the window, its look, the scrolling and the
// keys, the drag, the end; the missing file; the command line. Audio goes to SDL's dummy driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/drivers.h"
#include "platform/memory/memory_drivers.h"
#include "tests/support/wait_for.h"
#include "tests/viewer/desktop.h"
#include "tests/viewer/nfo_samples.h"
#include "tests/viewer/png_picture.h"
#include "tests/viewer/viewer_fixture.h"

namespace {

// The window's place on a 1024 x 768 screen.
constexpr int32_t LEFT = 232;
constexpr int32_t TOP = 169;
constexpr char TITLE[] = "QELT";

// Under ThreadSanitizer every pixel the viewer paints is a checked write, and a repaint can
// take longer than the fastest period of 5 ms: there that speed can only be seen to be faster.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PAINT_SLOWER_THAN_FASTEST_PERIOD
#endif
#endif

std::unique_ptr<Desktop> desktop;
std::string missing_tool;

class ViewerEndToEnd : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (desktop_tools_present(missing_tool)) desktop = std::make_unique<Desktop>();
  }
  static void TearDownTestSuite() { desktop.reset(); }
  void SetUp() override {
    if (!desktop) GTEST_SKIP() << missing_tool << " is not installed (scripts/install-deps)";
    if (!desktop->running()) GTEST_SKIP() << "Xvfb did not start";
  }
  void TearDown() override {
    for (pid_t pid : started_) desktop->kill_program(pid);
  }
  pid_t start(std::vector<std::string> args, const std::string& folder,
              Desktop::Screen screen = Desktop::Screen::OURS) {
    args.insert(args.begin(), VANTORELL_VIEWER);
    started_.push_back(desktop->start(args, folder, screen));
    return started_.back();
  }
  // Sends keys to the window with the keyboard focus on it.
  void keys(const std::string& window, const std::string& names) {
    desktop->tool("xdotool windowfocus " + window);
    desktop->tool("xdotool key --delay 30 " + names);
  }
  TempDir folder_;
  std::vector<pid_t> started_;  // ended by TearDown if a failed check left them running
};

// The first row, from the text area's top down, where column x of the window is red; the
// text's top edge while it lies inside the area. -1 when the column is black.
int32_t text_top(const Screenshot& shot, int32_t left, int32_t top) {
  for (int32_t y = 42; y < 388; ++y) {
    if (shot.at(left + 280, top + y) == RED) return y;
  }
  return -1;
}

// Pixels per second the text rose between two screenshots.
double speed(const Screenshot& a, const Screenshot& b) {
  return (text_top(a, LEFT, TOP) - text_top(b, LEFT, TOP)) / (b.taken_at - a.taken_at);
}

Screenshot after(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return desktop->screenshot();
}

// The text area as a fresh paint of `file` shows it with the text's top edge at `top`, reached
// rising (`step` -1) or sinking (+1): the viewer on the in-memory window backend, ticked there.
std::vector<uint32_t> fresh_text_area(const std::string& file, int32_t top, int32_t step) {
  platform_use(MEMORY_DRIVERS);
  Viewer viewer;
  viewer.process.nfo_name = file.c_str();
  std::vector<uint32_t> area;
  if (viewer_init(viewer.process)) {
    Window* window = window_memory_open(viewer_dialog_proc, 1, 1);
    viewer_message(viewer, window, WM_INITDIALOG, 0, 0);
    const Rect& text = viewer.window.text_rect;
    for (int tick = 0;
         tick < 100000 && (text.top != top || viewer.scroll.scroll_step != step || tick < 3);
         ++tick)
      viewer_message(viewer, window, WM_TIMER, SCROLL_TIMER_ID, 0);
    viewer_message(viewer, window, WM_PAINT, 0, 0);
    for (int32_t y = 42; y < 388; ++y)
      for (int32_t x = 1; x < 559; ++x)
        area.push_back(canvas_pixel(window_memory_screen(window), x, y));
    window_memory_close(window);
  }
  viewer_shutdown(viewer.process);
  player_stop();
  platform_use_default();
  return area;
}

std::vector<uint32_t> shown_text_area(const Screenshot& shot) {
  std::vector<uint32_t> area;
  for (int32_t y = 42; y < 388; ++y)
    for (int32_t x = 1; x < 559; ++x) area.push_back(shot.at(LEFT + x, TOP + y));
  return area;
}

TEST_F(ViewerEndToEnd, TheExampleWindowIsCentredFramedAndEndsWithXAndZero) {
  const std::vector<uint8_t> example = read_file(VANTORELL_EXAMPLE_NFO);
  ASSERT_FALSE(example.empty());
  ASSERT_TRUE(write_file(folder_.file("Vantorell.nfo"), example));
  const pid_t viewer = start({}, folder_.path());
  const std::string window = desktop->find_window(TITLE);
  ASSERT_NE(window, "");
  const WindowGeometry g = desktop->geometry(window);
  EXPECT_EQ(g.x, LEFT);
  EXPECT_EQ(g.y, TOP);
  EXPECT_EQ(g.width, 560);
  EXPECT_EQ(g.height, 430);
  // Mapped is not yet painted: wait for the first paint to reach the screen.
  Screenshot shot;
  ASSERT_TRUE(wait_for([&] {
    shot = desktop->screenshot();
    return shot.at(LEFT + 280, TOP + 19) == RED;
  }));
  for (int32_t x = 0; x < 560; x += 7) {
    for (int32_t y : {0, 19, 429}) EXPECT_EQ(shot.at(LEFT + x, TOP + y), RED) << x << "," << y;
    if (x == 0) continue;
    for (int32_t y : {41, 388, 410}) EXPECT_EQ(shot.at(LEFT + x, TOP + y), RED) << x << "," << y;
  }
  for (int32_t y = 0; y < 430; y += 5) {
    EXPECT_EQ(shot.at(LEFT, TOP + y), RED) << y;
    EXPECT_EQ(shot.at(LEFT + 559, TOP + y), RED) << y;
  }
  // White letters, with grey at their smoothed edges.
  int white = 0, light = 0;
  for (int32_t y = 1; y < 19; ++y) {
    for (int32_t x = 1; x < 559; ++x) {
      const uint32_t pixel = shot.at(LEFT + x, TOP + y);
      white += pixel == WHITE;
      light += pixel >> 16 == (pixel & 0xFF) && (pixel & 0xFF) >= 0x80;
    }
  }
  EXPECT_GT(white, 20);
  EXPECT_GT(light, 150);
  // The text enters from the bottom at 40 pixels a second: the upper part is still black.
  for (int32_t y = 42; y < 250; ++y) {
    for (int32_t x = 1; x < 559; ++x) ASSERT_EQ(shot.at(LEFT + x, TOP + y), BLACK) << x << "," << y;
  }
  keys(window, "x");
  const Finished done = desktop->finish(viewer);
  EXPECT_TRUE(done.exited);
  EXPECT_EQ(done.code, 0);
  EXPECT_EQ(done.err, "");
}

TEST_F(ViewerEndToEnd, ANamedFileScrollsPausesChangesSpeedAndTheWindowDrags) {
  const std::string file = write_text(folder_, "blocks.nfo", block_lines(40, 80));
  const pid_t viewer = start({file}, "/");
  const std::string window = desktop->find_window(TITLE);
  ASSERT_NE(window, "");
  Screenshot a;
  ASSERT_TRUE(wait_for([&] {
    a = desktop->screenshot();
    return text_top(a, LEFT, TOP) > 0;
  }));
  const Screenshot b = after(1.0);
  EXPECT_NEAR(speed(a, b), 40, 12) << "25 ms a pixel";
  // It is the named file: rows of full blocks, red from the area's left edge to its right.
  const int32_t row = text_top(b, LEFT, TOP) + 3;
  for (int32_t x = 1; x < 559; ++x) ASSERT_EQ(b.at(LEFT + x, TOP + row), RED) << x;

  // P pauses and resumes alike with Caps Lock on and with Shift held.
  keys(window, "Caps_Lock p Caps_Lock");
  const Screenshot paused_a = after(0.3);
  const Screenshot paused_b = after(0.5);
  EXPECT_EQ(text_top(paused_a, LEFT, TOP), text_top(paused_b, LEFT, TOP)) << "P pauses";
  keys(window, "shift+p");
  const Screenshot resumed_a = desktop->screenshot();
  const Screenshot resumed_b = after(1.0);
  EXPECT_NEAR(speed(resumed_a, resumed_b), 40, 12) << "P resumes at 25 ms";

  keys(window, "KP_Add KP_Add plus plus");
  const Screenshot fast_a = desktop->screenshot();
  const Screenshot fast_b = after(0.6);
#ifdef PAINT_SLOWER_THAN_FASTEST_PERIOD
  EXPECT_GT(speed(fast_a, fast_b), 70) << "faster than 25 ms a pixel";
#else
  EXPECT_NEAR(speed(fast_a, fast_b), 200, 60) << "5 ms a pixel";
#endif

  keys(window, "KP_Subtract KP_Subtract KP_Subtract KP_Subtract minus minus minus minus minus");
  const Screenshot slow_a = desktop->screenshot();
  const Screenshot slow_b = after(1.5);
  EXPECT_NEAR(speed(slow_a, slow_b), 20, 6) << "50 ms a pixel";
  EXPECT_GT(text_top(slow_b, LEFT, TOP), 42) << "the measurements stayed inside the area";

  // A hand's pace, with pauses between the moves.
  desktop->tool(
      "xdotool mousemove 400 300 mousedown 1 sleep 0.3 mousemove 430 320 sleep 0.1 "
      "mousemove 480 360 sleep 0.1 mouseup 1");
  WindowGeometry g;
  EXPECT_TRUE(wait_for([&] {
    g = desktop->geometry(window);
    return g.x == LEFT + 80 && g.y == TOP + 60;
  })) << g.x
      << "," << g.y;

  keys(window, "x");
  const Finished done = desktop->finish(viewer);
  EXPECT_TRUE(done.exited);
  EXPECT_EQ(done.code, 0);
}

// Ink in the text's first and last pixel rows (the blocks above, │ █ ▄ and the descenders
// below) stays behind as the text moves unless each paint clears the whole area.
TEST_F(ViewerEndToEnd, TheTextRisesAndSinksWithoutATrail) {
  const std::string file =
      write_text(folder_, "trail.nfo", block_lines(3, 80) + "\xB3 p g \xDB \xDC");
  const pid_t viewer = start({file}, "/");
  const std::string window = desktop->find_window(TITLE);
  ASSERT_NE(window, "");
  keys(window, "plus plus plus plus");  // 5 ms a pixel: up and back down in a few seconds
  int32_t last_top = -1;
  bool rising_checked = false, sinking_checked = false;
  ASSERT_TRUE(wait_for([&] {
    const Screenshot shot = desktop->screenshot();
    const int32_t top = text_top(shot, LEFT, TOP);
    // Only where the whole text is in the area, so its top edge tells where it stands.
    if (top > 42 && top + 4 * 13 < 388 && last_top > 0 && top != last_top) {
      const int32_t step = top < last_top ? -1 : +1;
      EXPECT_EQ(shown_text_area(shot), fresh_text_area(file, top, step)) << "top " << top;
      (step < 0 ? rising_checked : sinking_checked) = true;
    }
    last_top = top;
    return rising_checked && sinking_checked;
  }));
  keys(window, "x");
  EXPECT_EQ(desktop->finish(viewer).code, 0);
}

// While another window covers part of the viewer's, the pixels under it are not on the screen
// to be moved: everywhere else the picture stays what a fresh paint shows, and once the other
// window is gone the whole area is again.
TEST_F(ViewerEndToEnd, AWindowOverPartOfItWhileItScrollsLeavesNoWrongPixels) {
  constexpr char COVER[] = "/usr/bin/xmessage";
  if (access(COVER, X_OK) != 0) GTEST_SKIP() << "xmessage is not installed (scripts/install-deps)";
  // Lines that differ from each other, with blocks where text_top looks (column 280).
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "line " + std::to_string(i) + " \xB3 p g \xDC \xB1 " + std::string(22, '\xC4') +
            std::string(8, '\xDB') + " " + std::to_string(i * 7) + " \xB2\xB0\r\n";
  }
  const std::string file = write_text(folder_, "lines.nfo", text);
  const pid_t viewer = start({file}, "/");
  const std::string window = desktop->find_window(TITLE);
  ASSERT_NE(window, "");
  // Quickly up at 5 ms a pixel, then back at 25 ms for the rest, so that the text's top edge,
  // which tells where it stands, is still in sight when it pauses above the other window.
  const auto top_below = [&](int32_t limit) {
    return wait_for([&] {
      const int32_t top = text_top(desktop->screenshot(), LEFT, TOP);
      return top > 0 && top < limit;
    });
  };
  keys(window, "plus plus plus plus");
  ASSERT_TRUE(top_below(250));
  keys(window, "minus minus minus minus");
  ASSERT_TRUE(top_below(125));
  // Over the window's left half, rows 131 to about 255, off column 280.
  const pid_t cover = desktop->start({COVER, "-geometry", "200x120+300+300", "cover"}, "/");
  started_.push_back(cover);
  ASSERT_NE(desktop->find_window("xmessage"), "");
  const int32_t covered_at = text_top(desktop->screenshot(), LEFT, TOP);
  ASSERT_TRUE(top_below(covered_at - 20));
  keys(window, "p");
  const Screenshot shot = desktop->screenshot();
  const int32_t top = text_top(shot, LEFT, TOP);
  ASSERT_GT(top, 0);
  const std::vector<uint32_t> fresh = fresh_text_area(file, top, -1);
  const std::vector<uint32_t> shown = shown_text_area(shot);
  ASSERT_EQ(shown.size(), fresh.size());
  size_t wrong = 0;
  for (int32_t y = 42; y < 388; ++y) {
    for (int32_t x = 1; x < 559; ++x) {
      const bool under_cover = x >= 60 && x < 290 && y >= 125 && y < 270;
      const size_t i = static_cast<size_t>(y - 42) * 558 + static_cast<size_t>(x - 1);
      if (!under_cover && shown[i] != fresh[i]) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0u) << "pixels beside the other window, top " << top;
  desktop->kill_program(cover);
  started_.pop_back();
  EXPECT_TRUE(wait_for([&] { return shown_text_area(desktop->screenshot()) == fresh; }));
  keys(window, "x");
  EXPECT_EQ(desktop->finish(viewer).code, 0);
}

TEST_F(ViewerEndToEnd, TheFileTruncatedOrOverwrittenWhileItScrollsChangesNothing) {
  const std::string file = write_text(folder_, "blocks.nfo", block_lines(40, 80));
  const pid_t viewer = start({file}, "/");
  const std::string window = desktop->find_window(TITLE);
  ASSERT_NE(window, "");
  ASSERT_TRUE(wait_for([&] { return text_top(desktop->screenshot(), LEFT, TOP) > 0; }));
  ASSERT_EQ(truncate(file.c_str(), 0), 0);
  // Blank lines of the same length: a view of the file would turn black.
  const Screenshot shrunk = after(0.3);
  write_text(folder_, "blocks.nfo", std::string(40 * 80, ' ') + "\r\n");
  const Screenshot rewritten = after(0.3);
  for (const Screenshot* shot : {&shrunk, &rewritten}) {
    const int32_t top = text_top(*shot, LEFT, TOP);
    ASSERT_GT(top, 0);
    for (int32_t x = 1; x < 559; ++x) ASSERT_EQ(shot->at(LEFT + x, TOP + top + 3), RED) << x;
  }
  EXPECT_TRUE(desktop->window_exists(TITLE));
  keys(window, "x");
  const Finished done = desktop->finish(viewer);
  EXPECT_TRUE(done.exited) << "ended by a signal";
  EXPECT_EQ(done.code, 0);
}

// xdotool's commands for a press at (x, y), `steps` moves by (dx, dy) `pause` seconds apart,
// and the release.
std::string drag(int32_t x, int32_t y, int steps, int32_t dx, int32_t dy, const char* pause) {
  std::string command =
      "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1";
  for (int i = 0; i < steps; ++i) {
    command += " mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy) +
               " sleep " + pause;
  }
  return command + " mouseup 1";
}

// A termination request ends the viewer as closing it does, whether its loop waits for the
// next tick or for input alone.
TEST_F(ViewerEndToEnd, ATerminationRequestEndsItScrollingOrPaused) {
  struct Case {
    const char* keys;  // "p": paused
    int request;
  };
  for (const Case& c : {Case{"", SIGTERM}, Case{"p", SIGINT}}) {
    const pid_t viewer = start({write_text(folder_, "lines.nfo", block_lines(40, 80))}, "/");
    const std::string window = desktop->find_window(TITLE);
    ASSERT_NE(window, "");
    ASSERT_TRUE(wait_for([&] { return text_top(desktop->screenshot(), LEFT, TOP) > 0; }));
    if (*c.keys) {
      keys(window, c.keys);
      // Paused: the text stands still from one look to the next.
      ASSERT_TRUE(wait_for([&] {
        return text_top(desktop->screenshot(), LEFT, TOP) == text_top(after(0.2), LEFT, TOP);
      }));
    }
    ASSERT_EQ(::kill(viewer, c.request), 0);
    const Finished done = desktop->finish(viewer);
    EXPECT_TRUE(done.exited) << "keys: \"" << c.keys << "\", signal " << c.request;
    EXPECT_EQ(done.code, 0) << "keys: \"" << c.keys << "\", signal " << c.request;
  }
}

// Every step moves the window with the pointer, also those after which the pointer stands where
// it stood in the window; and a second drag right after the first is a drag, not a double-click.
TEST_F(ViewerEndToEnd, TheWindowFollowsThePointerExactlyAtAnyPace) {
  const std::string file = write_text(folder_, "a.nfo", block_lines(10, 80));
  const pid_t viewer = start({file}, "/");
  const std::string window = desktop->find_window(TITLE);
  ASSERT_NE(window, "");
  struct Pace {
    const char* what;
    int steps;
    int32_t dx, dy;
    const char* pause;  // seconds
  };
  // 100 small steps at 125 Hz; at 5 Hz ten steps keep the test short.
  const Pace paces[] = {{"125 Hz", 100, 2, 1, "0.008"}, {"5 Hz", 10, 3, 2, "0.2"}};
  WindowGeometry g = desktop->geometry(window);
  for (const Pace& pace : paces) {
    const WindowGeometry from = g;
    desktop->tool(drag(from.x + 100, from.y + 100, pace.steps, pace.dx, pace.dy, pace.pause));
    const int32_t x = from.x + pace.steps * pace.dx, y = from.y + pace.steps * pace.dy;
    EXPECT_TRUE(wait_for([&] {
      g = desktop->geometry(window);
      return g.x == x && g.y == y;
    })) << pace.what
        << ": at " << g.x << "," << g.y << ", the pointer says " << x << "," << y;
  }
  // A 200-pixel drag, and 0.2 s after its release another one where the pointer stopped.
  const WindowGeometry from = g;
  desktop->tool(drag(from.x + 300, from.y + 100, 10, -20, 0, "0.01") + " sleep 0.2 mousedown 1" +
                " mousemove_relative -- 0 25 sleep 0.01 mousemove_relative -- 0 25 mouseup 1");
  EXPECT_TRUE(wait_for([&] {
    g = desktop->geometry(window);
    return g.x == from.x - 200 && g.y == from.y + 50;
  })) << "second drag: at "
      << g.x << "," << g.y;
  keys(window, "x");
  EXPECT_EQ(desktop->finish(viewer).code, 0);
}

TEST_F(ViewerEndToEnd, WithoutTheFileTheErrorBoxShowsAndTheExitIsZero) {
  const pid_t viewer = start({}, folder_.path());
  const std::string box = desktop->find_window_in_tree("Opps ! Yapma Rilo");
  ASSERT_NE(box, "");
  EXPECT_FALSE(desktop->window_exists(TITLE));
  // The error icon, a red disc, left of the text. The id found first can be a window of that
  // name that is already gone by the time it is measured, so every window of the name is tried
  // with each screenshot.
  int red = 0;
  std::string shown;
  ASSERT_TRUE(wait_for([&] {
    const Screenshot shot = desktop->screenshot();
    std::istringstream ids(desktop->tool("xdotool search --name 'Opps ! Yapma Rilo'"));
    for (std::string id; ids >> id;) {
      const WindowGeometry g = desktop->geometry(id);
      if (g.width == 0) continue;
      red = 0;
      for (int32_t y = 0; y < 56; ++y)
        for (int32_t x = 0; x < 56; ++x) red += shot.at(g.x + x, g.y + y) == 0xE81123;
      if (red <= 400) continue;
      shown = id;
      return true;
    }
    return false;
  })) << red
      << " red pixels where the icon goes";
  desktop->tool("xdotool windowfocus " + shown);
  desktop->tool("xdotool key Return");
  const Finished done = desktop->finish(viewer);
  EXPECT_TRUE(done.exited);
  EXPECT_EQ(done.code, 0);
  EXPECT_FALSE(desktop->window_exists(TITLE));
}

TEST_F(ViewerEndToEnd, WithoutADisplayTheBoxIsALineOnStderrAndTheViewerEndsWithOne) {
  for (const Desktop::Screen screen : {Desktop::Screen::NONE, Desktop::Screen::DEAD}) {
    const TempDir folder;
    Finished done = desktop->finish(start({}, folder.path(), screen));
    EXPECT_EQ(done.code, 0);
    EXPECT_EQ(done.err, "Opps ! Yapma Rilo: Nfo Bulunamad\u0131. Vantorell.Nfo Not Found.\n");

    write_text(folder, "Vantorell.nfo", "text\r\n");
    done = desktop->finish(start({}, folder.path(), screen));
    EXPECT_TRUE(done.exited) << "it must not run on without a window";
    EXPECT_EQ(done.code, 1);
    EXPECT_EQ(done.err, "vantorell: no display\n");
  }
}

TEST_F(ViewerEndToEnd, CommandLineMistakesAndHelp) {
  Finished done = desktop->finish(start({"--loud"}, folder_.path()));
  EXPECT_EQ(done.code, 2);
  EXPECT_EQ(done.err, "vantorell: unknown option --loud (try --help)\n");
  done = desktop->finish(start({"--help"}, folder_.path()));
  EXPECT_EQ(done.code, 0);
  EXPECT_EQ(done.out.rfind("usage: vantorell [--encoding NAME] [--music MODULE.xm] [FILE]\n", 0),
            0u)
      << done.out;
  done = desktop->finish(start({"--version"}, folder_.path(), Desktop::Screen::NONE));
  EXPECT_EQ(done.code, 0);
  EXPECT_EQ(done.out, "vantorell 1.0.0\n");
}

TEST_F(ViewerEndToEnd, AModuleThatDoesNotLoadIsNamedAndTheWindowOpensAnyway) {
  const std::string file = write_text(folder_, "a.nfo", "text\r\n");
  const std::string module = write_text(folder_, "bad.xm", "not a module");
  const pid_t viewer = start({"--music", module, file}, "/");
  const std::string window = desktop->find_window(TITLE);
  ASSERT_NE(window, "");
  keys(window, "x");
  const Finished done = desktop->finish(viewer);
  EXPECT_EQ(done.code, 0);
  EXPECT_EQ(done.err.rfind("vantorell: " + module + ": ", 0), 0u) << done.err;
  EXPECT_EQ(std::count(done.err.begin(), done.err.end(), '\n'), 1);
}

// --- Encodings, reading by hand, copy and export, through the program on the X server ---

bool xclip_present() {
  return std::system("command -v xclip > /dev/null 2>&1") == 0;
}

// Whether the window's text area shows `picture` (the --png export of the same text) with the
// picture's top row at window row `top`.
bool area_shows(const Screenshot& shot, const PngPicture& picture, int32_t top) {
  for (int32_t y = 42; y < 388; ++y)
    for (int32_t x = 1; x < 559; ++x)
      if (shot.at(LEFT + x, TOP + y) != picture.at(x, y - top)) return false;
  return true;
}

TEST_F(ViewerEndToEnd, Utf8AndUtf16NfosShowTheirGlyphsCopyAndScrollByHand) {
  if (!xclip_present()) GTEST_SKIP() << "xclip is not installed (scripts/install-deps)";
  const std::string utf8 = cp437_as_utf8(cp437_art(40, 80));
  const std::string plain = write_text(folder_, "plain.nfo", utf8);
  // The export runs without any display and is the reference for every encoding.
  const std::string png = folder_.file("plain.png");
  Finished done = desktop->finish(start({"--png", png, plain}, "/", Desktop::Screen::NONE));
  ASSERT_EQ(done.code, 0) << done.err;
  const PngPicture picture = read_png(png);
  ASSERT_EQ(picture.height, 43 * 13);
  done = desktop->finish(start({"--text", plain}, "/", Desktop::Screen::NONE));
  EXPECT_EQ(done.code, 0) << done.err;
  EXPECT_EQ(done.out, utf8);

  const std::string files[] = {plain, write_text(folder_, "bom.nfo", UTF8_BOM + utf8),
                               write_text(folder_, "utf16.nfo", utf8_as_utf16(utf8))};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const pid_t viewer = start({file}, "/");
    const std::string window = desktop->find_window(TITLE);
    ASSERT_NE(window, "");
    keys(window, "Home");  // the start at the area's top, paused
    EXPECT_TRUE(wait_for([&] { return area_shows(desktop->screenshot(), picture, 42); }));

    keys(window, "ctrl+c");
    EXPECT_EQ(desktop->tool("timeout 5 xclip -o -selection clipboard"), utf8);
    // A reader that leaves before its answer: the viewer answers a window that is gone, and
    // lives on to answer the next.
    desktop->tool(VANTORELL_SELECTION_LEAVE);
    EXPECT_EQ(desktop->tool("timeout 5 xclip -o -selection clipboard"), utf8);

    desktop->tool("xdotool mousemove " + std::to_string(LEFT + 280) + " " +
                  std::to_string(TOP + 200) + " click 5");  // the wheel, a notch down
    EXPECT_TRUE(wait_for([&] { return area_shows(desktop->screenshot(), picture, 42 - 3 * 13); }));

    keys(window, "Escape");
    done = desktop->finish(viewer);
    EXPECT_TRUE(done.exited);
    EXPECT_EQ(done.code, 0);
    EXPECT_EQ(done.err, "");
  }
}

TEST_F(ViewerEndToEnd, ADroppedFileIsShownFromTheStartOfItsScrollAndABadOneIsNamed) {
  const std::string dropped = write_text(folder_, "dropped.nfo", cp437_as_utf8(cp437_art(40, 80)));
  const std::string png = folder_.file("dropped.png");
  ASSERT_EQ(desktop->finish(start({"--png", png, dropped}, "/", Desktop::Screen::NONE)).code, 0);
  const PngPicture picture = read_png(png);
  // One line across the window, so that text_top sees it.
  const pid_t viewer = start({write_text(folder_, "old.nfo", std::string(80, '=') + "\r\n")}, "/");
  const std::string window = desktop->find_window(TITLE);
  ASSERT_NE(window, "");
  keys(window, "plus plus plus plus");  // 5 ms a pixel
  ASSERT_TRUE(wait_for([&] {
    const int32_t top = text_top(desktop->screenshot(), LEFT, TOP);
    return top > 0 && top < 200;  // the old text high in the area
  }));
  const auto drop = [&](const std::string& file) {
    const std::string at = std::to_string(LEFT + 280) + " " + std::to_string(TOP + 200);
    return desktop->tool(std::string(VANTORELL_XDND_DROP) + " " + window + " " + at + " " + file +
                         " && echo dropped");
  };
  ASSERT_EQ(drop(dropped), "dropped\n");
  // Shown from the start of its scroll: below the area, then rising from its bottom edge.
  const int32_t first_top = text_top(desktop->screenshot(), LEFT, TOP);
  EXPECT_TRUE(first_top == -1 || first_top > 250) << first_top;
  EXPECT_TRUE(wait_for([&] {
    const int32_t top = text_top(desktop->screenshot(), LEFT, TOP);
    return top > 250 && top < 388;
  }));
  keys(window, "Home");
  EXPECT_TRUE(wait_for([&] { return area_shows(desktop->screenshot(), picture, 42); }));

  const std::string absent = folder_.file("absent.nfo");
  EXPECT_EQ(drop(absent), "dropped\n");
  keys(window, "Escape");
  const Finished done = desktop->finish(viewer);
  EXPECT_EQ(done.code, 0);
  EXPECT_EQ(done.err, "vantorell: " + absent + ": No such file or directory\n");
}

}  // namespace
