#include "platform/dialog_template.h"

#include "platform/byte_reader.h"

namespace {

// Strings and ordinals are 16-bit units; 0xFFFF introduces an ordinal, 0 is "none".
constexpr uint16_t ORDINAL_MARK = 0xFFFF;

// A NUL-terminated string of 16-bit units.
void skip_string(ByteReader& in) {
  while (!in.failed && in.u16() != 0) {
  }
}

// None (0), an ordinal (0xFFFF, value) or a string.
void skip_name_or_ordinal(ByteReader& in) {
  uint16_t first = in.u16();
  if (first == ORDINAL_MARK) {
    in.u16();
  } else if (first != 0) {
    skip_string(in);
  }
}

}  // namespace

bool read_dialog_template(const uint8_t* data, size_t size, DialogTemplate& out) {
  if (!data) return false;
  ByteReader in{data, size};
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
  skip_name_or_ordinal(in);  // menu
  skip_name_or_ordinal(in);  // window class
  skip_string(in);           // title
  if ((read.style & DS_SETFONT) != 0) {
    read.font_points = in.u16();
    read.font_weight = in.u16();
    read.font_italic = in.u8();
    read.font_charset = in.u8();
    skip_string(in);  // typeface
  }
  if (in.failed) return false;
  out = read;
  return true;
}
