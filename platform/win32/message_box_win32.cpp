// The message box is the system's own. Our texts are Windows-1254 bytes: MessageBoxA takes
// them as they are where that is the system's ANSI code page; elsewhere they are converted, so
// that the box shows the letters written rather than another code page's.
#include "platform/ansi_text.h"
#include "platform/message_box.h"
#include "platform/win32/win32_drivers.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace {

constexpr UINT TURKISH_CODE_PAGE = 1254;

std::wstring wide(const char* ansi) {
  const std::string utf8 = ansi_to_utf8(ansi);
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 1), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), length);
  return text;
}

int32_t show(const char* text, const char* caption, uint32_t type) {
  if (GetACP() == TURKISH_CODE_PAGE) {
    MessageBoxA(nullptr, text, caption, type);
  } else {
    MessageBoxW(nullptr, wide(text).c_str(), wide(caption).c_str(), type);
  }
  return IDOK;
}

}  // namespace

extern const MessageBoxBackend MESSAGE_BOX_WIN32 = {show};
