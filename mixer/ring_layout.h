// The output ring's shape: 16 blocks of 1024 frames of 16-bit stereo, 64 KiB in all. The mixer
// renders and converts one block at a time; the render thread tells blocks apart by the
// device's byte position.
#pragma once

#include <cstdint>

#include "platform/wave_out.h"

constexpr uint32_t BLOCK_FRAMES = 1024;
constexpr uint32_t RING_BLOCKS = 16;
constexpr uint32_t RING_FRAMES = BLOCK_FRAMES * RING_BLOCKS;
constexpr uint32_t RING_BYTES = RING_FRAMES * OUTPUT_FRAME_BYTES;
constexpr uint32_t BLOCK_BYTES_SHIFT = 12;  // byte position -> block: 4096 bytes per block
static_assert(BLOCK_FRAMES * OUTPUT_FRAME_BYTES == 1u << BLOCK_BYTES_SHIFT);
