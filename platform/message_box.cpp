// The message box through the chosen driver, and the line that stands in for it.
#include "platform/message_box.h"

#include <cstdio>

#include "platform/ansi_text.h"
#include "platform/drivers.h"

int32_t message_box(const char* text, const char* caption, uint32_t type) {
  return platform_drivers().message_box->show(text, caption, type);
}

void message_box_on_stderr(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", ansi_to_utf8(caption).c_str(), ansi_to_utf8(text).c_str());
}
