#include "platform/dialog_template.h"

namespace {

// Strings and ordinals are 16-bit units; 0xFFFF introduces an ordinal, 0 is "none".
constexpr uint16_t ORDINAL_MARK = 0xFFFF;

// A little-endian reader that fails once, and stays failed, past the end.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool ok = true;

  uint16_t u16() {
    if (!ok || size - at < 2) return fail();
    uint16_t value = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    at += 2;
    return value;
  }
  uint32_t u32() {
    uint32_t low = u16();
    return low | static_cast<uint32_t>(u16()) << 16;
  }
  uint8_t u8() {
    if (!ok || at >= size) return static_cast<uint8_t>(fail());
    return data[at++];
  }
  uint16_t fail() {
    ok = false;
    return 0;
  }
  // A NUL-terminated string of 16-bit units.
  void skip_string() {
    while (ok && u16() != 0) {
    }
  }
  // None (0), an ordinal (0xFFFF, value) or a string.
  void skip_name_or_ordinal() {
    uint16_t first = u16();
    if (first == ORDINAL_MARK) {
      u16();
    } else if (first != 0) {
      skip_string();
    }
  }
};

}  // namespace

bool read_dialog_template(const uint8_t* data, size_t size, DialogTemplate& out) {
  if (!data) return false;
  Reader in{data, size};
  if (in.u16() != DIALOG_TEMPLATE_EX_VERSION || in.u16() != DIALOG_TEMPLATE_EX_SIGNATURE) {
    return false;
  }
  DialogTemplate read{};
  read.help_id = in.u32();
  read.ex_style = in.u32();
  read.style = in.u32();
  read.item_count = in.u16();
  read.x = static_cast<int16_t>(in.u16());
  read.y = static_cast<int16_t>(in.u16());
  read.cx = static_cast<int16_t>(in.u16());
  read.cy = static_cast<int16_t>(in.u16());
  in.skip_name_or_ordinal();  // menu
  in.skip_name_or_ordinal();  // window class
  in.skip_string();           // title
  if ((read.style & DS_SETFONT) != 0) {
    read.font_points = in.u16();
    read.font_weight = in.u16();
    read.font_italic = in.u8();
    read.font_charset = in.u8();
    in.skip_string();  // typeface
  }
  if (!in.ok) return false;
  out = read;
  return true;
}
