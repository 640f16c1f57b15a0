// The template's bytes as the resource compiler lays them out: little-endian fields, then the
// menu, class and title (none, the default, empty) and the font, strings in UTF-16.
#include "resources/viewer_dialog.h"

#include <iterator>

const uint8_t VIEWER_DIALOG_TEMPLATE[] = {
    0x01, 0x00, 0xFF, 0xFF,  // version 1, signature 0xFFFF
    0x00, 0x00, 0x00, 0x00,  // help identifier 0
    0x00, 0x00, 0x00, 0x00,  // extended style 0
    0x42, 0x08, 0x00, 0x90,  // WS_POPUP | WS_VISIBLE | DS_SYSMODAL | DS_SETFONT | DS_CENTER
    0x00, 0x00,              // no controls
    0x06, 0x00, 0x05, 0x00,  // x 6, y 5
    0xF0, 0x01, 0xF4, 0x01,  // 496 x 500 dialog units
    0x00, 0x00,              // no menu
    0x00, 0x00,              // the default dialog class
    0x00, 0x00,              // empty title
    0x08, 0x00,              // 8 points
    0x00, 0x00,              // weight 0
    0x00,                    // not italic
    0x01,                    // DEFAULT_CHARSET
    'M',  0,    'S',  0,    ' ', 0, 'S', 0, 'a', 0, 'n', 0, 's', 0,  // "MS Sans Serif"
    ' ',  0,    'S',  0,    'e', 0, 'r', 0, 'i', 0, 'f', 0, 0,   0,
};
const uint32_t VIEWER_DIALOG_TEMPLATE_SIZE = std::size(VIEWER_DIALOG_TEMPLATE);
