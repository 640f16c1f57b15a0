// Waiting for the X server's next event without SDL's event pump, for SDL windows on X11.
// Each pass of SDL's pump reads the connection a dozen and more times before it sleeps; a
// viewer that only waits for its next timer wakes 40 times a second, so the waits that end
// with nothing to read are made here with one poll() on the connection, and SDL is asked only
// when the server has sent something. Kept apart because the X headers name types (Window,
// Cursor, Font) as the layer does.
#pragma once

#include <cstdint>

// Waits up to `timeout_ms` (UINT32_MAX: without end) until `display` may have an event for
// SDL: one already read into Xlib's queue, data on the connection, or a signal on this thread.
// False when the time ran out with none of them.
bool x11_wait_readable(void* display, uint32_t timeout_ms);
