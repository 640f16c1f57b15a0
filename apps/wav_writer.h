// A 16-bit stereo WAV file written as it is rendered: the header first, with the
// length known in advance, then blocks of frames.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr uint32_t WAV_HEADER_BYTES = 44;
constexpr uint32_t WAV_FRAME_BYTES = 4;  // 16-bit left, 16-bit right
// The RIFF sizes are 32-bit: the longest data part a WAV file can describe, in frames.
constexpr uint64_t MAX_WAV_FRAMES =
    (uint64_t{UINT32_MAX} - (WAV_HEADER_BYTES - 8)) / WAV_FRAME_BYTES;

// The output stream's buffer: a few hundred blocks of frames per write() instead of one.
constexpr size_t WAV_WRITE_BUFFER_BYTES = size_t{1} << 18;

// Writes the header of a file that will hold `frames` frames (at most MAX_WAV_FRAMES) at
// `rate` Hz. False when the write failed.
bool write_wav_header(std::FILE* file, uint64_t frames, uint32_t rate);

// Appends `frames` interleaved frames (left, right), little-endian whatever the machine. False
// when the write failed.
bool write_wav_frames(std::FILE* file, const int16_t* samples, uint32_t frames);
