// A viewer on the test window backend and the silent wave-out device, with a text file of the
// test's choosing, initialised as the dialog initialises it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/cursor.h"
#include "platform/drivers.h"
#include "platform/memory/cursor_memory.h"
#include "platform/memory/memory_drivers.h"
#include "platform/memory/wave_out_memory.h"
#include "platform/memory/window_memory.h"
#include "platform/wave_out.h"
#include "platform/window.h"
#include "player/player.h"
#include "tests/support/temp_file.h"
#include "viewer/dialog_proc.h"
#include "viewer/startup.h"

// The viewer's colours as canvas_pixel and the end-to-end screenshots give them, 0xRRGGBB.
constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t BLACK = 0;
constexpr uint32_t WHITE = 0xFFFFFF;

// Writes `bytes` as the file `name` in `folder` and returns its path.
inline std::string write_text(const TempDir& folder, const std::string& name,
                              const std::string& bytes) {
  const std::string path = folder.file(name);
  write_file(path, bytes.data(), bytes.size());
  return path;
}

class ViewerTest : public testing::Test {
 protected:
  void SetUp() override {
    platform_use(MEMORY_DRIVERS);
    wave_out_memory_clear();
    window_memory_clear();
    cursor_memory_clear();
  }
  void TearDown() override {
    if (window_) window_memory_close(window_);
    if (initialised_) viewer_shutdown(viewer_.process);
    player_stop();
    set_cursor(nullptr);
    destroy_cursor(viewer_.process.anim_cursor);
    platform_use_default();
  }
  // Start-up with `text` as the file, then WM_INITDIALOG on a fresh test window.
  void open(const std::string& text) {
    nfo_path_ = write_text(folder_, "test.nfo", text);
    viewer_.process.instance = program_module();
    viewer_.process.anim_cursor = load_cursor(program_module(), reinterpret_cast<const void*>(400));
    viewer_.process.nfo_name = nfo_path_.c_str();
    ASSERT_TRUE(viewer_init(viewer_.process));
    initialised_ = true;
    window_ = window_memory_open(viewer_dialog_proc, 1, 1);
    ASSERT_EQ(message(WM_INITDIALOG), TRUE_RESULT);
  }
  intptr_t message(uint32_t message, uintptr_t wparam = 0) {
    return viewer_message(viewer_, window_, message, wparam, 0);
  }
  void ticks(int count) {
    for (int i = 0; i < count; ++i) message(WM_TIMER, SCROLL_TIMER_ID);
  }
  const Rect& text_rect() const { return viewer_.window.text_rect; }
  uint32_t timer_arms() const { return window_memory_timer(window_, SCROLL_TIMER_ID)->arms; }
  uint32_t timer_period() const { return window_memory_timer(window_, SCROLL_TIMER_ID)->period; }

  TempDir folder_;
  std::string nfo_path_;
  Viewer viewer_;
  Window* window_ = nullptr;
  bool initialised_ = false;
};

// `lines` lines of `width` full-block glyphs (0xDB), CR LF after each.
inline std::string block_lines(int lines, int width) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += std::string(static_cast<size_t>(width), '\xDB') + "\r\n";
  return text;
}
