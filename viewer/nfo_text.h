// How much of the text file is shown, and in which glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/viewer_state.h"

// Bytes from `text` up to the first zero byte or `size`, whichever comes first; never reads
// past `size`. 0 for null text. Capped at the longest text the drawing calls take.
int32_t shown_text_length(const uint8_t* text, uint32_t size);

// Decodes the file's bytes (nfo_bytes) with state.encoding into shown_text, and points
// nfo_text, nfo_size and text_length at the glyphs (the file's own bytes for code page 437).
void show_decoded_text(ViewerState& state);

// Reads the file `name` whole into `bytes`, as start-up does (a regular file of at most
// NFO_SIZE_LIMIT bytes). False with a short reason ("not a regular file", the system's words)
// when it cannot.
bool read_nfo_file(const char* name, std::vector<uint8_t>& bytes, std::string& reason);
