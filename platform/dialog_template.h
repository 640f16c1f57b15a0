// Dialog templates in the extended binary form (DLGTEMPLATEEX), read from a resource item.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/resources.h"      // RT_DIALOG
#include "platform/windows_names.h"  // the names here are macros in <windows.h>

// Window styles a template may carry, with the system's values.
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t DS_SYSMODAL = 0x00000002;
constexpr uint32_t DS_SETFONT = 0x00000040;
constexpr uint32_t DS_CENTER = 0x00000800;

constexpr uint16_t DIALOG_TEMPLATE_EX_VERSION = 1;
constexpr uint16_t DIALOG_TEMPLATE_EX_SIGNATURE = 0xFFFF;

// What the window layer uses of a template; names, class and font face are skipped.
struct DialogTemplate {
  uint32_t help_id;
  uint32_t ex_style;
  uint32_t style;
  uint16_t item_count;
  int16_t x, y;          // dialog units
  int16_t cx, cy;        // dialog units
  uint16_t font_points;  // 0 without DS_SETFONT
  uint16_t font_weight;
  uint8_t font_italic;
  uint8_t font_charset;
};

// Reads the header of an extended template from `size` bytes, every field bounds-checked, up to
// and including the font description. False for a short or malformed template (wrong version
// or signature, an unterminated string).
bool read_dialog_template(const uint8_t* data, size_t size, DialogTemplate& out);
