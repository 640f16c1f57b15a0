// Setting a handle's failure reason, and the calling thread's own for failures without one.
#pragma once

#include "engine/public_records.h"

// The reason of the calling thread's last failed load or creation (vantorell_error(NULL)).
ErrorText& thread_error();

// Writes `text` as `error`'s reason and returns `status`.
vantorell_status fail(ErrorText& error, vantorell_status status, const char* text);

// Clears the reason and returns VANTORELL_OK.
vantorell_status succeed(ErrorText& error);
