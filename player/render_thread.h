// The render thread: keeps the ring ahead of the device and, in no-loop mode, ends playback
// once the song's last frame has been heard.
//
// Real-time rules for everything it runs: no allocation, no lock, no system call but the
// device's position and played-count queries, the 5 ms sleep and, once at the song end,
// silence_playback (the device's reset and unprepare, the module's heap freed).
#pragma once

#include <cstdint>

struct PlayerState;

constexpr uint32_t POLL_MS = 5;         // the thread looks at the device this often
constexpr uint32_t STOP_BY_CALLER = 1;  // stop_requested values: who asked
constexpr uint32_t STOP_AT_SONG_END = 2;

// The thread's procedure; `player` is the PlayerState. Polls the device every POLL_MS, renders
// each block the device has left (back to back after a stall, one sleep between blocks),
// publishes after every poll the statistics of the block the device is playing out, and ends
// when stop_requested is set. After a no-loop song's end it keeps the ring playing until the
// device has played past the end, then claims the teardown by setting stop_requested
// itself (only when the caller has not already) and runs silence_playback; the caller's next
// player_stop or player_play closes the device. It never touches `thread`: the caller joins
// it, also after a song end.
void render_thread_main(void* player);
