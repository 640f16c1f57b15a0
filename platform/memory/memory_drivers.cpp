/*
 * Bundles the in-memory window, cursor and wave-out backends with a message box that prints to
 * stderr and returns IDOK without waiting.
 */
#include "platform/memory/memory_drivers.h"

#include "platform/message_box.h"

namespace {

int32_t show_on_stderr(const char* text, const char* caption, uint32_t) {
  message_box_on_stderr(text, caption);
  return IDOK;
}

}  // namespace

const MessageBoxBackend MESSAGE_BOX_MEMORY = {show_on_stderr};

const PlatformDrivers MEMORY_DRIVERS = {"memory", &WINDOW_MEMORY, &CURSOR_MEMORY, &WAVE_OUT_MEMORY,
                                        &MESSAGE_BOX_MEMORY};
