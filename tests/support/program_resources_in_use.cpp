// Every test program carries the viewer's resource items, as the viewer does: handed to the
// platform before any test runs, so find_resource, dialog_box and the cursor find them.
#include "resources/program_resources.h"

namespace {

[[maybe_unused]] const bool handed_over = (resources_use(VIEWER_RESOURCES), true);

}  // namespace
