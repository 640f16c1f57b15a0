// Project headers first: win32_icon.h brings <windows.h> (platform/windows_names.h).
#include "platform/cursor.h"
// clang-format off
#include "platform/win32/win32_icon.h"
// clang-format on

#include <cstring>

HICON icon_from_pixels(const uint32_t* pixels, bool cursor, uint16_t hot_x, uint16_t hot_y) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = ICON_SIZE;
  header.bV5Height = -static_cast<LONG>(ICON_SIZE);  // top-down, as our rows are
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  std::memcpy(bits, pixels, ICON_SIZE * ICON_SIZE * sizeof(uint32_t));
  // The alpha channel decides; the mask only has to exist.
  HBITMAP mask = CreateBitmap(ICON_SIZE, ICON_SIZE, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = cursor ? FALSE : TRUE;
  info.xHotspot = hot_x;
  info.yHotspot = hot_y;
  info.hbmMask = mask;
  info.hbmColor = colour;
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}
