// The program's own resource items, found by find_resource.
#include <iterator>

#include "platform/resource_table.h"
#include "resources/builtin_module.h"
#include "resources/viewer_dialog.h"

const ResourceItem PROGRAM_RESOURCES[] = {
    {RT_RCDATA, BUILTIN_MODULE_RESOURCE_ID, BUILTIN_MODULE_RESOURCE_NAME, BUILTIN_MODULE,
     BUILTIN_MODULE_SIZE},
    {RT_DIALOG, VIEWER_DIALOG_RESOURCE_ID, nullptr, VIEWER_DIALOG_TEMPLATE,
     VIEWER_DIALOG_TEMPLATE_SIZE},
};
const size_t PROGRAM_RESOURCE_COUNT = std::size(PROGRAM_RESOURCES);
