#include "viewer/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ansi_text.h"
#include "platform/file_read.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/cursor_and_icon.h"
#include "resources/viewer_dialog.h"
#include "viewer/dialog_proc.h"
#include "viewer/layout.h"
#include "viewer/nfo_text.h"

namespace {

constexpr ColorRef BRUSH_COLOR = 0;

const void* integer_resource(uintptr_t id) {
  return reinterpret_cast<const void*>(id);
}

}  // namespace

std::string missing_file_text(const char* name) {
  if (std::strcmp(name, NFO_FILE_NAME) == 0) return MISSING_FILE_TEXT;
  // The name is the system's (UTF-8); the box text is ANSI like the rest of the message.
  return std::string("Nfo Bulunamad\xFD. ") + utf8_to_ansi(name) + " Not Found.";
}

bool viewer_init(ViewerState& state) {
  state.black_brush = Brush{BRUSH_COLOR};
  state.line_pen = Pen{LINE_COLOR};
  state.header_font = create_font(HEADER_FONT);
  state.text_font = create_font(TEXT_FONT);
  int error = 0;
  const FileRead read = read_whole_file(state.nfo_name, NFO_SIZE_LIMIT, state.nfo_bytes, &error);
  if (read != FileRead::OK) {
    // The box says "not found"; a file that is there but cannot be shown says why first.
    if (read != FileRead::CANNOT_OPEN || error != ENOENT) {
      std::fprintf(stderr, "vantorell: %s: %s\n", state.nfo_name,
                   file_read_reason(read, error, NFO_SIZE_LIMIT));
    }
    message_box(missing_file_text(state.nfo_name).c_str(), MISSING_FILE_CAPTION,
                MB_OK | MB_ICONERROR);
    return false;
  }
  show_decoded_text(state);
  return true;
}

void viewer_shutdown(ViewerState& state) {
  state.nfo_bytes = {};
  state.shown_text = {};
  state.nfo_text = nullptr;
  // The brush and the pen are plain values here: nothing to delete.
  delete_font(state.header_font);
  state.header_font = nullptr;
  delete_font(state.text_font);
  state.text_font = nullptr;
}

int viewer_run() {
  ViewerState& state = the_viewer().process;
  state.instance = program_module();
  state.anim_cursor = load_cursor(state.instance, integer_resource(ANIM_CURSOR_RESOURCE_ID));
  int code = VIEWER_EXIT_OK;
  if (viewer_init(state)) {
    // The common controls need no initialisation here: the window has no controls.
    const intptr_t result = dialog_box(state.instance, integer_resource(VIEWER_DIALOG_RESOURCE_ID),
                                       viewer_dialog_proc, 0);
    if (result == -1) {
      std::fprintf(stderr, "vantorell: %s\n", window_error());
      code = VIEWER_EXIT_NO_WINDOW;
    }
  }
  // After a missing file the objects made so far would simply end with the process; releasing
  // them here changes nothing the user sees and keeps a run inside a test from leaking. The
  // cursor lives until the process ends.
  viewer_shutdown(state);
  return code;
}
