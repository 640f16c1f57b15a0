// Song lengths as people read them, for the command-line player's lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "vantorell/vantorell.hpp"

// Output frames at `rate` Hz as "m:ss.mmm" (hours too, "h:mm:ss.mmm", from an hour up).
std::string song_time_text(uint64_t frames, uint32_t rate = VANTORELL_DEFAULT_RATE);

// The song's duration line of --info: "duration: 3:12.480 (9239040 frames), then loops".
void print_duration(std::FILE* out, const vantorell::Module& module);
