// The source table over a caller's vantorell_stream callbacks.
#pragma once

#include "module/source.h"

// open(const vantorell_stream*, unused). Reads loop until the count or the stream's end; a
// read or seek error marks the state failed (custom.failed), which the load reports.
extern const SourceTable STREAM_SOURCE;
