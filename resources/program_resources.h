// The viewer's resource items (the built-in module, its dialog, cursor and icon) and the icon
// its window carries, for resources_use (platform/resources.h).
#pragma once

#include "platform/resources.h"

extern const ProgramResources VIEWER_RESOURCES;
