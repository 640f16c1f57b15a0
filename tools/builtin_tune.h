// The built-in tune, "Vantorell: Nightfall": an eight-channel piece in A minor of about a
// minute and a half (an intro, the theme twice, a B section, a breakdown and a build, the
// theme again), looping back to the theme.
#pragma once

#include "module/xm_writer.h"

XmModule compose_builtin_module();
