// One play of a loaded module: the sequencer's world, the song's end, the block the mixer
// renders ahead, and where ticks and events fall in it. What the public player wraps, and
// what the device player renders its ring blocks through.
//
// Real-time rules: play_render_block allocates nothing, takes no lock, makes no system call.
#pragma once

#include <cstdint>

#include "mixer/ring_layout.h"
#include "sequencer/sequencer.h"

constexpr uint64_t NO_END_FRAME = UINT64_MAX;

// Event kinds, as the public interface numbers them.
constexpr int32_t EVENT_ROW = 1;
constexpr int32_t EVENT_LOOP = 2;
constexpr int32_t EVENT_END = 3;

struct PlayEvent {
  int32_t kind;
  uint32_t frame;  // within the block
  int32_t order;
  int32_t row;
};

// Where a tick starts within the block, with the position it starts.
struct TickMark {
  uint32_t frame;
  int32_t order;
  int32_t row;
  int32_t tick;
  uint32_t repeat;  // returns to the loop point before it
};

// A block holds at most one tick start a frame, and a row start and a loop at each.
constexpr uint32_t BLOCK_TICK_MARKS = BLOCK_FRAMES + 1;
constexpr uint32_t BLOCK_EVENTS = 2 * BLOCK_FRAMES + 2;

struct Play {
  Sequencer sequencer;  // song (the play fields, pointing at the module), channels, voices
  uint64_t end_frame = NO_END_FRAME;  // the song ends once this many frames have played
  uint64_t song_frames = 0;           // frames the song clock has run since the start
  bool ended = false;                 // the song has ended; later blocks are silent
  bool no_loop = false;               // the clock's own end at the last order counts too
  uint32_t muted = 0;                 // bit k: channel k is muted
  int32_t last_order = -1;            // the last row start, to tell a jump back
  int32_t last_row = -1;

  // Returns to the loop point: the row start where the song's length played once ends, which
  // the song goes back to at the start of every repeat. Its frame comes from the length pass;
  // where it lies and how the song gets there are seen when it happens.
  uint64_t first_return_frame = NO_END_FRAME;
  uint64_t pass_frames = 0;            // a repeat's length, for a song that circles without a jump
  uint32_t return_limit = UINT32_MAX;  // the song ends at the row start of one return more
  uint32_t returns = 0;                // returns so far
  bool loop_known = false;             // the first return has been seen: the fields below hold
  bool loop_by_jump = false;           // it came by a jump back over the order list
  int32_t loop_order = -1;
  int32_t loop_row = -1;

  // The block rendered last: song frames block_start .. block_start + block_frames.
  MixFrame mix[BLOCK_FRAMES];
  uint64_t block_start = 0;
  uint32_t block_frames = 0;  // below BLOCK_FRAMES only in the block the song ends in
  TickMark ticks[BLOCK_TICK_MARKS];
  uint32_t tick_count = 0;
  PlayEvent events[BLOCK_EVENTS];
  uint32_t event_count = 0;
  TickMark block_end_mark{};  // the position after the block's last frame
};

// Clears the voices and channels and puts a loaded song at its start: global volume, clock
// start values, tempo, voice indexes and steps, channel k on voice k.
void start_sequencer(Sequencer& sequencer);

// Clears the play and puts the song (play.sequencer.song already reading its module, with its
// output rate) at its start. Ends at NO_END_FRAME and knows no loop point until the caller sets
// end_frame, or first_return_frame and return_limit.
void play_start(Play& play);

// Renders the next BLOCK_FRAMES frames into play.mix (cleared first): the song clock, the
// sequencer at each tick, the mixer between. Stops early at end_frame (block_frames then
// says how many), and renders silence once ended.
void play_render_block(Play& play);

// The same without the sound: the voices move on as mixing would move them, play.mix is left
// as it was. For seeking.
void play_skip_block(Play& play);

// Sets or clears a channel's mute: its voices head for silence after every tick, and back to
// their levels when unmuted.
void play_mute(Play& play, uint32_t channel, bool muted);
