#include "apps/live_command.h"

#include <unistd.h>

#include <string>

#include "apps/live_line.h"
#include "apps/module_input.h"
#include "apps/output_streams.h"
#include "apps/printable_text.h"
#include "apps/stop_signals.h"
#include "apps/terminal.h"
#include "platform/wave_out.h"
#include "player/player.h"
#include "vantorell/vantorell.hpp"

namespace {

constexpr int REFRESH_MS = 100;  // the line is redrawn about ten times a second
constexpr int MIN_VOLUME = 1;
constexpr uint64_t FRAMES_PER_MS = OUTPUT_RATE / 1000;
constexpr int KEY_CTRL_C = 3;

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
  // One load serves the length pass and the playing: the module is only read by either.
  const vantorell::Module loaded = load_module_input(module);
  if (!loaded) return report_failure(err, module.label, vantorell::last_load_error());
  const std::string name = loaded.info().name;

  Control control{options.volume, options.paused, false};
  player_set_volume(control.volume);
  // A song that loops back ends where its length was measured, as --wav does.
  const uint64_t total_frames = loaded.length(OUTPUT_RATE).frames;
  player_end_after(options.loop ? 0 : total_frames);
  const uint32_t flags = (options.loop ? 0 : PLAY_NO_LOOP) | (options.paused ? PLAY_PAUSED : 0);
  if (!player_play_module(loaded.get(), flags)) {
    if (player_failure() == PlayerFailure::NO_DEVICE)
      std::fprintf(err, "vantorell-play: no audio device; render to a file with --wav OUT.wav\n");
    else
      report_failure(err, module.label, player_error());
    return 1;
  }

  std::fprintf(out, "%s\n", name.empty() ? "(untitled)" : printable_for(out, name).c_str());
  if (!finish_output(out, err)) {
    player_stop();
    return 1;
  }
  const bool live_line = isatty(fileno(out)) != 0;
  terminal_begin();
  while (!control.quit && !terminal_interrupted() && player_playing()) {
    const uint32_t time_ms = player_get_time();
    if (live_line) {
      const uint32_t position = player_get_position();
      LiveView view{time_ms,
                    true,  // measured before playing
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
