// The animated cursor format (RIFF "ACON"): a reader that turns the file into frames and a
// timed list of steps, and the clock that says which step is due. Pure, so it is tested
// without a display.
//
// The reader checks every chunk against its container and refuses what it cannot show
// exactly: frames that are not 32x32 cursor images (see icon_image.h), raw-bitmap frames,
// counts of zero or past the caps below, step tables that do not cover every step, sequence
// entries naming missing frames, zero display rates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/icon_image.h"

constexpr uint32_t CURSOR_MAX_FRAMES = 256;
constexpr uint32_t CURSOR_MAX_STEPS = 256;
// Display rates count jiffies, 1/60 s each.
constexpr uint32_t JIFFIES_PER_SECOND = 60;
constexpr uint32_t MS_PER_SECOND = 1000;

struct CursorFrame {
  uint32_t pixels[ICON_PIXELS];  // rows top to bottom, 0xAARRGGBB
  uint16_t hot_x;                // hot spot, pixels from the left
  uint16_t hot_y;                // and from the top
};

struct CursorStep {
  uint32_t frame;    // index into AnimatedCursor::frames
  uint32_t jiffies;  // how long the step shows, at least 1
};

struct AnimatedCursor {
  std::vector<CursorFrame> frames;
  std::vector<CursorStep> steps;  // shown in order, then again from the first
  const char* error = nullptr;    // what was wrong, when reading failed
};

// Reads a RIFF "ACON" file. On failure `out` holds no frames or steps and out->error says why.
bool read_animated_cursor(const uint8_t* data, size_t size, AnimatedCursor* out);

// A step's length in milliseconds (a jiffy is 1000/60 ms).
constexpr double step_ms(const CursorStep& step) {
  return static_cast<double>(step.jiffies) * MS_PER_SECOND / JIFFIES_PER_SECOND;
}

// Where an animation stands: its step and when that step began, in 1/60 ms so that jiffies
// add up without rounding.
struct CursorAnimation {
  size_t step = 0;
  uint64_t step_start = 0;
};

// Starts at the first step at `now_ms`.
void cursor_animation_start(CursorAnimation* animation, uint64_t now_ms);

// Moves to the step due at `now_ms` (never backwards in time); true when the shown frame
// changed. A long gap (a stalled loop) skips whole rounds without walking through them.
bool cursor_animation_advance(const AnimatedCursor& cursor, CursorAnimation* animation,
                              uint64_t now_ms);

// The first whole millisecond at which the current step ends; UINT64_MAX for a cursor of one
// step or none, which never changes.
uint64_t cursor_animation_next_ms(const AnimatedCursor& cursor, const CursorAnimation& animation);
