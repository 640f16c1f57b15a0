// Sample data as XM stores it, read from a source and decoded in place into a sample's frames.
#pragma once

#include "module/song.h"
#include "module/source.h"

// Bytes of the delta table in front of 4-bit packed data.
constexpr int32_t PACKED_TABLE_BYTES = 16;

// Reads and decodes `sample`'s data (length, is_16bit and packing already set) into its frames:
// 4-bit packed (PACKING_ADPCM), or plain 8-bit or 16-bit delta-coded data. Bytes the source
// does not deliver read as zeros.
void read_sample_data(Sample& sample, Source& source);

// Writes the frame at the loop end that interpolation reads there: a copy of the loop's first
// frame for a forward loop, of its last frame for a ping-pong loop; other types leave it.
void write_guard_frame(Sample& sample);
