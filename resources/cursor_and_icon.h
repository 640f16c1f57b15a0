// The program's animated cursor and icon: files of our own design (tools/make-cursor,
// tools/make-icon), embedded as read-only data and found through find_resource.
#pragma once

#include <cstdint>

extern const uint8_t ANIM_CURSOR[];  // resources/vantorell.ani, a RIFF "ACON" file
extern const uint32_t ANIM_CURSOR_SIZE;
extern const uint8_t ICON_IMAGE[];  // resources/vantorell_icon.dib, the 32x32 8-bit image
extern const uint32_t ICON_IMAGE_SIZE;
extern const uint8_t ICON_GROUP[];  // resources/vantorell_icon.grp, its one-entry directory
extern const uint32_t ICON_GROUP_SIZE;

constexpr uintptr_t ANIM_CURSOR_RESOURCE_ID = 400;  // RT_ANICURSOR
constexpr uintptr_t ICON_GROUP_RESOURCE_ID = 300;   // RT_GROUP_ICON
constexpr uintptr_t ICON_IMAGE_RESOURCE_ID = 1;     // RT_ICON, named by the group
