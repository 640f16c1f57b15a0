#include "apps/live_command.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "apps/live_line.h"
#include "apps/module_input.h"
#include "apps/output_streams.h"
#include "apps/printable_text.h"
#include "apps/stop_signals.h"
#include "apps/terminal.h"
#include "engine/song_duration.h"
#include "platform/heap.h"
#include "platform/wave_out.h"
#include "player/load_song.h"
#include "player/player.h"
#include "player/player_state.h"

namespace {

constexpr int REFRESH_MS = 100;  // the line is redrawn about ten times a second
constexpr int MIN_VOLUME = 1;
constexpr uint64_t FRAMES_PER_MS = OUTPUT_RATE / 1000;
constexpr int KEY_CTRL_C = 3;

// Song time measured before playing starts; a song longer than this has its length found on
// a thread of its own while it plays, long before it could reach its end.
constexpr uint64_t FIRST_LOOK_FRAMES = uint64_t{10} * OUTPUT_RATE;

// The name and length of the song, from a load of its own so the playing one is not touched.
class Summary {
 public:
  ~Summary() {
    cancel_.store(true, std::memory_order_relaxed);
    if (pass_.joinable()) pass_.join();
    if (heap_) heap_destroy(heap_);
  }

  bool load(const ModuleInput& module, LoadError& error) {
    heap_ = heap_create(MAX_HEAP_BYTES);
    if (!heap_) {
      std::snprintf(error.text, sizeof error.text, "out of memory");
      return false;
    }
    if (!load_song(song_, heap_, module.source, module.size_or_module, module.flags, &error))
      return false;
    name = song_.name;
    const SongDuration first = song_duration(song_, FIRST_LOOK_FRAMES);
    if (!first.capped) {
      frames_.store(first.frames, std::memory_order_relaxed);
    } else {
      pass_ = std::thread([this] {
        const SongDuration whole = song_duration(song_, MAX_DURATION_FRAMES, &cancel_);
        frames_.store(whole.frames, std::memory_order_release);
      });
    }
    return true;
  }

  // Once through: to the end or the first repeat; 0 while not known yet.
  uint64_t frames() const { return frames_.load(std::memory_order_acquire); }

  std::string name;

 private:
  Heap* heap_ = nullptr;
  Song song_{};
  std::thread pass_;
  std::atomic<bool> cancel_{false};
  std::atomic<uint64_t> frames_{0};
};

struct Control {
  int volume;
  bool paused;
  bool quit;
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

void quit(Control& control) {
  control.quit = true;
}

struct KeyAction {
  int key;
  void (*act)(Control& control);
};

const KeyAction KEY_ACTIONS[] = {
    {' ', toggle_pause}, {'+', louder}, {'=', louder}, {'-', softer},
    {'_', softer},       {'q', quit},   {'Q', quit},   {KEY_CTRL_C, quit},
};

void handle_key(int key, Control& control) {
  for (const KeyAction& action : KEY_ACTIONS)
    if (action.key == key) action.act(control);
}

}  // namespace

int live_command(const Options& options, std::FILE* out, std::FILE* err) {
  ModuleInput module;
  std::string reason;
  if (!open_module_input(options, module, reason)) return report_failure(err, module.label, reason);
  Summary summary;
  LoadError error{};
  if (!summary.load(module, error)) return report_failure(err, module.label, error.text);

  Control control{options.volume, options.paused, false};
  player_set_volume(control.volume);
  // A song that loops back ends where its length was measured, as --wav does; a length still
  // being found is set once it is known.
  uint64_t total_frames = summary.frames();
  player_end_after(options.loop ? 0 : total_frames);
  uint32_t flags =
      module.flags | (options.loop ? 0 : PLAY_NO_LOOP) | (options.paused ? PLAY_PAUSED : 0);
  if (!player_play(module.source, module.size_or_module, flags)) {
    if (player_failure() == PlayerFailure::NO_DEVICE)
      std::fprintf(err, "vantorell-play: no audio device; render to a file with --wav OUT.wav\n");
    else
      report_failure(err, module.label, player_error());
    return 1;
  }

  std::fprintf(out, "%s\n",
               summary.name.empty() ? "(untitled)" : printable_for(out, summary.name).c_str());
  if (!finish_output(out, err)) {
    player_stop();
    return 1;
  }
  const bool live_line = isatty(fileno(out)) != 0;
  terminal_begin();
  while (!control.quit && !terminal_interrupted() && player_playing()) {
    if (total_frames == 0 && (total_frames = summary.frames()) != 0 && !options.loop)
      player_end_playing_after(total_frames);
    const uint32_t time_ms = player_get_time();
    if (live_line) {
      const uint32_t position = player_get_position();
      LiveView view{time_ms,
                    total_frames != 0,
                    static_cast<uint32_t>(total_frames / FRAMES_PER_MS),
                    position >> POSITION_ORDER_SHIFT,
                    position & POSITION_ROW_MASK,
                    player_get_levels(),
                    control.volume,
                    control.paused};
      std::fprintf(out, "\r%s\033[K", format_live_line(view).c_str());
      std::fflush(out);
    }
    const int key = terminal_read_key(REFRESH_MS);
    if (key >= 0) handle_key(key, control);
  }
  player_stop();
  terminal_restore();
  if (live_line) std::fprintf(out, "\n");
  if (const int signal = stop_signal()) return stop_signal_status(signal);
  return finish_output(out, err) ? 0 : 1;
}
