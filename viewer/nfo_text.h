// How much of the mapped text file is shown.
#pragma once

#include <cstdint>

// Bytes from `text` up to the first zero byte or `size`, whichever comes first; never reads
// past `size`. 0 for null text. Capped at the longest text the drawing calls take.
int32_t shown_text_length(const uint8_t* text, uint32_t size);
