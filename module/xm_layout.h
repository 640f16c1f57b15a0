// The XM file's fixed layout (version 0x0104), as the loader reads it and the writer writes it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr char XM_IDENTIFICATION[] = "Extended Module: ";
constexpr size_t XM_IDENTIFICATION_BYTES = 17;  // the module's name follows it
constexpr uint32_t XM_HEADER_SIZE_ORIGIN = 60;  // the header size stands here and counts from here
constexpr uint32_t XM_PATTERN_HEADER_BYTES = 9;
constexpr uint32_t XM_SAMPLE_HEADER_BYTES = 40;

// A packed cell's first byte with this bit set is a mask of which five fields follow.
constexpr uint8_t XM_CELL_MASK = 0x80;
// The sample type byte's flag of 16-bit sample data.
constexpr uint8_t XM_SAMPLE_16BIT = 0x10;

static_assert(sizeof(XM_IDENTIFICATION) - 1 == XM_IDENTIFICATION_BYTES);
