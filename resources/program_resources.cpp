// The program's own resource items, found by find_resource.
#include <iterator>

#include "platform/resource_table.h"
#include "resources/builtin_module.h"
#include "resources/cursor_and_icon.h"
#include "resources/viewer_dialog.h"

const ResourceItem PROGRAM_RESOURCES[] = {
    {RT_RCDATA, BUILTIN_MODULE_RESOURCE_ID, BUILTIN_MODULE_RESOURCE_NAME, BUILTIN_MODULE,
     BUILTIN_MODULE_SIZE},
    {RT_DIALOG, VIEWER_DIALOG_RESOURCE_ID, nullptr, VIEWER_DIALOG_TEMPLATE,
     VIEWER_DIALOG_TEMPLATE_SIZE},
    {RT_ANICURSOR, ANIM_CURSOR_RESOURCE_ID, nullptr, ANIM_CURSOR, ANIM_CURSOR_SIZE},
    {RT_GROUP_ICON, ICON_GROUP_RESOURCE_ID, nullptr, ICON_GROUP, ICON_GROUP_SIZE},
    {RT_ICON, ICON_IMAGE_RESOURCE_ID, nullptr, ICON_IMAGE, ICON_IMAGE_SIZE},
};
const size_t PROGRAM_RESOURCE_COUNT = std::size(PROGRAM_RESOURCES);
