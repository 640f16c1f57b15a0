#include "viewer/parent_console.h"

// A POSIX program inherits its standard streams whatever started it: nothing to do.
void reach_parent_console() {}
