// Setting a handle's failure reason, and the calling thread's own for failures without one.
#pragma once

#include <new>
#include <stdexcept>

#include "engine/public_records.h"

// The reason of the calling thread's last failed load or creation (vantorell_error(NULL)).
ErrorText& thread_error();

// Writes `text` as `error`'s reason and returns `status`.
vantorell_status fail(ErrorText& error, vantorell_status status, const char* text);

// Clears the reason and returns VANTORELL_OK.
vantorell_status succeed(ErrorText& error);

// Runs the work of one public call. Whatever it throws (running out of memory above all)
// becomes the call's status here, so no exception ever crosses the C interface.
template <typename Work>
vantorell_status guarded(ErrorText& error, Work&& work) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return fail(error, VANTORELL_ERROR_MEMORY, "out of memory");
  } catch (const std::length_error&) {
    return fail(error, VANTORELL_ERROR_MEMORY, "out of memory");
  } catch (...) {
    return fail(error, VANTORELL_ERROR_INTERNAL, "unexpected failure inside the library");
  }
}
