// The viewer's own resource items, found by find_resource once handed to the platform.
#include "resources/program_resources.h"

#include <iterator>

#include "resources/builtin_module.h"
#include "resources/cursor_and_icon.h"
#include "resources/viewer_dialog.h"

namespace {

// Each row gives type, integer id, optional name, bytes and size; only the module carries a name.
// The icon needs two rows, because the group's directory refers to the image by its own id.
const ResourceItem VIEWER_ITEMS[] = {
    {RT_RCDATA, BUILTIN_MODULE_RESOURCE_ID, BUILTIN_MODULE_RESOURCE_NAME, BUILTIN_MODULE,
     BUILTIN_MODULE_SIZE},
    {RT_DIALOG, VIEWER_DIALOG_RESOURCE_ID, nullptr, VIEWER_DIALOG_TEMPLATE,
     VIEWER_DIALOG_TEMPLATE_SIZE},
    {RT_ANICURSOR, ANIM_CURSOR_RESOURCE_ID, nullptr, ANIM_CURSOR, ANIM_CURSOR_SIZE},
    {RT_GROUP_ICON, ICON_GROUP_RESOURCE_ID, nullptr, ICON_GROUP, ICON_GROUP_SIZE},
    {RT_ICON, ICON_IMAGE_RESOURCE_ID, nullptr, ICON_IMAGE, ICON_IMAGE_SIZE},
};

}  // namespace

// std::size keeps the count in step when a row is added.
const ProgramResources VIEWER_RESOURCES = {VIEWER_ITEMS, std::size(VIEWER_ITEMS),
                                           ICON_GROUP_RESOURCE_ID};
