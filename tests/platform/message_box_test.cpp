#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(MessageBox, WithoutADisplayTheBoxGoesToStderrAsUtf8) {
  // No display of any kind, and SDL held to X11, which then has none to open.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  testing::internal::CaptureStderr();
  const int32_t result = message_box("Nfo Bulunamad\xFD. Vantorell.Nfo Not Found.",
                                     "Opps ! Yapma Rilo", MB_OK | MB_ICONERROR);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(written, "Opps ! Yapma Rilo: Nfo Bulunamad\u0131. Vantorell.Nfo Not Found.\n");
}

}  // namespace
