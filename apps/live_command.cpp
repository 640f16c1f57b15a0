/*
 * Plays a list of modules through the audio device while reading keys and redrawing a status line.
 * live_command walks the list and hands each file to play_file, whose Outcome decides where the
 * walk goes next. The keys change a Control that outlives the single file, so volume, pause and
 * mutes carry over, while file steps and seeks are only noted there and acted on by play_file's
 * loop. A seek restarts the player at a song frame that seek_target works out, using a second
 * Player for order positions.
 */
#include "apps/live_command.h"

#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "apps/live_line.h"
#include "apps/module_input.h"
#include "apps/output_streams.h"
#include "apps/printable_text.h"
#include "apps/song_start.h"
#include "apps/stop_signals.h"
#include "apps/terminal.h"
#include "platform/wave_out.h"
#include "player/player.h"
#include "vantorell/vantorell.hpp"

namespace {

constexpr int REFRESH_MS = 100;       // the line is redrawn about ten times a second
constexpr int ESCAPE_FOLLOW_MS = 50;  // the rest of an arrow key's sequence comes at once
// The lowest volume the - key reaches. A start at --volume 0 is still possible; + then leads from
// 0 to 1.
constexpr int MIN_VOLUME = 1;
// 48 at a rate of 48 kHz. The division is whole, so times convert exactly only for a rate that is
// a multiple of 1000.
constexpr uint64_t FRAMES_PER_MS = OUTPUT_RATE / 1000;
constexpr int64_t SEEK_STEP_MS = 10000;
constexpr int KEY_CTRL_C = 3;
constexpr int KEY_ESCAPE = 27;
constexpr uint32_t CHANNEL_KEYS = 10;  // 1..9 and 0 for channel 10

// The arrow keys, after ESC [ (or ESC O in a terminal's application mode).
constexpr int KEY_UP = 'A';
constexpr int KEY_DOWN = 'B';
constexpr int KEY_RIGHT = 'C';
constexpr int KEY_LEFT = 'D';

enum class Step { STAY, NEXT, PREVIOUS };

struct Control {
  int volume = MAX_PLAYER_VOLUME;
  bool paused = false;
  bool quit = false;
  Step step = Step::STAY;
  int64_t seek_ms = 0;      // a time seek asked for, relative to the time heard
  int32_t seek_orders = 0;  // an order seek asked for, relative to the order heard
  uint32_t muted = 0;       // bit k: channel k
};

void toggle_pause(Control& control) {
  control.paused = !control.paused;
  control.paused ? player_pause() : player_resume();
}

void louder(Control& control) {
  if (control.volume < MAX_PLAYER_VOLUME) player_set_volume(++control.volume);
}

void softer(Control& control) {
  if (control.volume > MIN_VOLUME) player_set_volume(--control.volume);
}

// Only raises a flag. play_file's loop sees it at its next test, so quitting takes the normal way
// out, through player_stop and terminal_restore.
void quit(Control& control) {
  control.quit = true;
}

void next_file(Control& control) {
  control.step = Step::NEXT;
}

void previous_file(Control& control) {
  control.step = Step::PREVIOUS;
}

struct KeyAction {
  int key;
  void (*act)(Control& control);
};

const KeyAction KEY_ACTIONS[] = {
    {' ', toggle_pause}, {'+', louder},        {'=', louder}, {'-', softer}, {'_', softer},
    {'n', next_file},    {'p', previous_file}, {'q', quit},   {'Q', quit},   {KEY_CTRL_C, quit},
};

// These only record a request; play_file finds it non-zero once handle_key returns and does the
// seek.
const KeyAction ARROW_ACTIONS[] = {
    {KEY_RIGHT, [](Control& control) { control.seek_ms += SEEK_STEP_MS; }},
    {KEY_LEFT, [](Control& control) { control.seek_ms -= SEEK_STEP_MS; }},
    {KEY_UP, [](Control& control) { ++control.seek_orders; }},
    {KEY_DOWN, [](Control& control) { --control.seek_orders; }},
};

// An arrow key arrives as three bytes: Escape, then [ or O, then a letter. handle_key has taken
// the first. After a lone Escape the short wait runs out and nothing happens, so the display is
// not held up.
void handle_arrow(Control& control) {
  const int introducer = terminal_read_key(ESCAPE_FOLLOW_MS);
  if (introducer != '[' && introducer != 'O') return;
  const int key = terminal_read_key(ESCAPE_FOLLOW_MS);
  for (const KeyAction& action : ARROW_ACTIONS)
    if (action.key == key) action.act(control);
}

void handle_key(int key, Control& control) {
  if (key == KEY_ESCAPE) return handle_arrow(control);
  if (key >= '0' && key <= '9') {
    // Key 1 is bit 0, and key 0 is bit 9. Key 3 flips bit 2: a mask of 0 becomes 4, and a second
    // press makes it 0 again.
    const uint32_t channel = key == '0' ? CHANNEL_KEYS - 1 : static_cast<uint32_t>(key - '1');
    control.muted ^= uint32_t{1} << channel;
    player_set_muted(control.muted);
    return;
  }
  for (const KeyAction& action : KEY_ACTIONS)
    if (action.key == key) action.act(control);
}

enum class Outcome { ENDED, NEXT, PREVIOUS, FAILED, QUIT, NO_DEVICE, WRITE_FAILED };

// Borrows the module and the finder. Both are locals of play_file and must outlive this.
struct Song {
  const vantorell::Module* module;
  vantorell::Player* finder;  // a 48 kHz play of it, for the frames of orders and the end
  uint64_t end_frame;         // song frames to the end with the repeats; UINT64_MAX: none
  uint32_t flags;
};

// Used for the first start and for each seek. Start and end are set before player_play_module
// begins the play, with 0 standing for no end. The pause flag is worked out anew each time, so a
// seek made while paused stays paused.
bool start_song(const Song& song, uint64_t frame, const Control& control) {
  player_start_at(frame);
  player_end_after(song.end_frame == UINT64_MAX ? 0 : song.end_frame);
  return player_play_module(song.module->get(), song.flags | (control.paused ? PLAY_PAUSED : 0));
}

// Where the seeks asked for lead, as a song frame; false when past the song's end.
bool seek_target(const Song& song, Control& control, uint64_t& frame) {
  const int64_t heard = static_cast<int64_t>(player_get_time()) * FRAMES_PER_MS;
  // With 4 s heard, Left asks for -6 s, which is raised to frame 0 below.
  int64_t target = heard + control.seek_ms * static_cast<int64_t>(FRAMES_PER_MS);
  // An order seek replaces the time target. It moves the finder, not the play being heard, and
  // takes the frame the finder lands on.
  if (control.seek_orders != 0) {
    const int32_t order =
        static_cast<int32_t>(player_get_position() >> POSITION_ORDER_SHIFT) + control.seek_orders;
    if (order < 0) {
      target = 0;
    } else if (song.finder->seek_row(order, 0) == VANTORELL_OK) {
      target = static_cast<int64_t>(song.finder->position().frame);
    } else if (control.seek_orders > 0) {
      target = INT64_MAX;
    } else {
      // The finder cannot reach the earlier order, so the song goes on from the time heard.
      target = heard;
    }
  }
  // Cleared before either return: the next file gets the same Control and would otherwise carry
  // out a request made in this one.
  control.seek_ms = 0;
  control.seek_orders = 0;
  if (target < 0) target = 0;
  if (static_cast<uint64_t>(target) >= song.end_frame) return false;
  frame = static_cast<uint64_t>(target);
  return true;
}

struct FileTurn {
  const char* file_name;  // null: the built-in module
  uint32_t number;        // 1-based
  uint32_t count;
};

Outcome play_file(const FileTurn& turn, const Options& options, Control& control, std::FILE* out,
                  std::FILE* err) {
  ModuleInput input;
  std::string reason;
  if (!open_module_input(turn.file_name, input, reason)) {
    report_failure(err, input.label, reason);
    return Outcome::FAILED;
  }
  // One load serves the length pass and the playing: the module is only read by either.
  const vantorell::Module loaded = load_module_input(input);
  if (!loaded) {
    report_failure(err, input.label, vantorell::last_load_error());
    return Outcome::FAILED;
  }
  const std::string name = loaded.info().name;
  vantorell::Player finder(loaded, OUTPUT_RATE);
  // An empty finder is caught before start_player uses it, and its reason comes from the library.
  // Otherwise `reason` holds what start_player reported.
  if (!finder || !start_player(finder, loaded, options, OUTPUT_RATE, reason)) {
    report_failure(err, input.label, finder ? reason : vantorell::last_load_error());
    return Outcome::FAILED;
  }
  // A song that loops back ends where its length was measured with its repeats, as --wav does.
  const Song song{&loaded, &finder, finder.end_frame(),
                  options.loop || options.repeats > 0 ? 0u : PLAY_NO_LOOP};
  const uint64_t once_frames = loaded.length(OUTPUT_RATE).frames;
  // Endless play has no end to show, so the status line gives the length of one pass.
  const uint64_t total_frames = song.end_frame == UINT64_MAX ? once_frames : song.end_frame;
  if (!start_song(song, finder.position().frame, control)) {
    // Kept apart from FAILED because live_command gives up on it, whereas after other failures it
    // tries the next file.
    if (player_failure() == PlayerFailure::NO_DEVICE) {
      std::fprintf(err, "vantorell-play: no audio device; render to a file with --wav OUT.wav\n");
      return Outcome::NO_DEVICE;
    }
    report_failure(err, input.label, player_error());
    return Outcome::FAILED;
  }

  const std::string title = name.empty() ? "(untitled)" : printable_for(out, name);
  if (turn.count > 1)
    std::fprintf(out, "%u/%u %s: %s\n", turn.number, turn.count,
                 printable_for(out, input.label).c_str(), title.c_str());
  else
    std::fprintf(out, "%s\n", title.c_str());
  if (!finish_output(out, err)) return Outcome::WRITE_FAILED;
  // When `out` is not a terminal, only the title lines are written, without redraws or control
  // sequences.
  const bool live_line = isatty(fileno(out)) != 0;
  const uint32_t channels = loaded.info().channel_count;
  // An n or p that ended the previous file is still set here; left alone, it would end this loop
  // before its first pass.
  control.step = Step::STAY;
  while (!control.quit && !terminal_interrupted() && player_playing() &&
         control.step == Step::STAY) {
    if (live_line) {
      // Order and row come packed in one value, so a single read gives a pair that belongs
      // together.
      const uint32_t position = player_get_position();
      LiveView view{player_get_time(),
                    true,  // measured before playing
                    static_cast<uint32_t>(total_frames / FRAMES_PER_MS),
                    position >> POSITION_ORDER_SHIFT,
                    position & POSITION_ROW_MASK,
                    player_get_levels(),
                    control.volume,
                    control.paused,
                    turn.number,
                    turn.count,
                    turn.count > 1 ? input.label : "",
                    module_channels(control.muted, channels)};
      // \r returns to the start of the line and ESC [K clears to its end, so a shorter line leaves
      // nothing of a longer one behind.
      std::fprintf(out, "\r%s\033[K", format_live_line(view).c_str());
      std::fflush(out);
    }
    // This wait paces the loop. A key ends it early, so the next redraw shows the key's effect at
    // once.
    const int key = terminal_read_key(REFRESH_MS);
    if (key < 0) continue;
    handle_key(key, control);
    if (control.seek_ms == 0 && control.seek_orders == 0) continue;
    uint64_t frame = 0;
    if (!seek_target(song, control, frame)) break;  // past the end: on to the next file
    if (!start_song(song, frame, control)) return Outcome::NO_DEVICE;
  }
  player_stop();
  if (live_line) std::fprintf(out, "\n");
  if (control.quit || terminal_interrupted()) return Outcome::QUIT;
  if (control.step == Step::NEXT) return Outcome::NEXT;
  if (control.step == Step::PREVIOUS) return Outcome::PREVIOUS;
  return Outcome::ENDED;
}

}  // namespace

int live_command(const Options& options, std::FILE* out, std::FILE* err) {
  std::vector<const char*> names = module_names(options);
  // Shuffled once, before the walk, so p leads back to the file that played before.
  if (options.shuffle)
    std::shuffle(names.begin(), names.end(), std::mt19937(std::random_device{}()));
  const int count = static_cast<int>(names.size());
  std::vector<bool> failed(names.size(), false);

  Control control{};
  control.volume = options.volume;
  control.paused = options.paused;
  control.muted = options.muted;
  player_set_volume(control.volume);
  player_set_muted(control.muted);
  terminal_begin();
  int status = 0;
  int direction = 1;
  // With file 1 failed and p pressed in file 2, index goes to 0, then -1, then back to 0 with
  // direction 1, and file 2 plays again. When no file loads, index runs up to count and the loop
  // ends.
  for (int index = 0; index < count;) {
    if (index < 0) {  // went back past the first: start again from it
      index = 0;
      direction = 1;
      continue;
    }
    if (failed[index]) {  // reported once; skipped in whichever way we were going
      index += direction;
      continue;
    }
    const FileTurn turn{names[index], static_cast<uint32_t>(index + 1),
                        static_cast<uint32_t>(count)};
    const Outcome outcome = play_file(turn, options, control, out, err);
    if (outcome == Outcome::NO_DEVICE || outcome == Outcome::WRITE_FAILED) {
      status = 1;
      break;
    }
    if (outcome == Outcome::QUIT) break;
    if (outcome == Outcome::FAILED) {
      failed[index] = true;
      status = 1;
      index += direction;
      continue;
    }
    // p on the first file plays it again.
    direction = outcome == Outcome::PREVIOUS ? -1 : 1;
    index = outcome == Outcome::PREVIOUS ? std::max(index - 1, 0) : index + 1;
  }
  // The loop is left only by a break or by its condition, so terminal_begin is matched by
  // terminal_restore on each of these ways out.
  player_stop();
  player_start_at(0);
  terminal_restore();
  // A stop signal decides the exit status, even when a module has failed before it.
  if (const int signal = stop_signal()) return stop_signal_status(signal);
  return finish_output(out, err) ? status : 1;
}
