// How much of the text file is shown, and in which glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/viewer_state.h"

// Bytes from `text` up to the first zero byte or `size`, whichever comes first; never reads
// past `size`. 0 for null text. Capped at the longest text the drawing calls take.
int32_t shown_text_length(const uint8_t* text, uint32_t size);

// Decodes the file's nfo_size bytes at nfo_text with state.encoding into shown_text, and points
// nfo_text and text_length at the decoded glyphs.
void show_decoded_text(ViewerState& state);

// The same for a file's bytes read whole: they become file_bytes, their glyphs the shown text.
void show_file_bytes(ViewerState& state, std::vector<uint8_t> bytes);

// Reads the file `name` whole into `bytes`. False with a short reason ("not a regular file",
// the system's words) when it cannot.
bool read_nfo_file(const char* name, std::vector<uint8_t>& bytes, std::string& reason);
