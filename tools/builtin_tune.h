// The built-in tune: an eight-channel piece in A minor of about 42 seconds, played in a loop.
#pragma once

#include "module/xm_writer.h"

XmModule compose_builtin_module();
