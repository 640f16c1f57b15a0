// The viewer window's dialog template: an extended template (DLGTEMPLATEEX) with no controls.
#pragma once

#include <cstdint>

extern const uint8_t VIEWER_DIALOG_TEMPLATE[];
extern const uint32_t VIEWER_DIALOG_TEMPLATE_SIZE;

constexpr uintptr_t VIEWER_DIALOG_RESOURCE_ID = 100;  // RT_DIALOG
