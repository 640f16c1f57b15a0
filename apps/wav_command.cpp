#include "apps/wav_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "apps/module_input.h"
#include "apps/song_time.h"
#include "apps/wav_writer.h"
#include "player/player.h"
#include "player/prepare_playback.h"
#include "player/render_block.h"
#include "player/song_duration.h"
#include "sequencer/tempo.h"

namespace {

// The progress line appears once a render has taken this long, and changes this often.
constexpr auto PROGRESS_DELAY = std::chrono::milliseconds(500);
constexpr auto PROGRESS_PERIOD = std::chrono::milliseconds(100);
constexpr uint64_t PERCENT = 100;

class Progress {
 public:
  Progress(std::FILE* err, uint64_t total) : err_(err), total_(total) {
    shown_ = isatty(fileno(err)) != 0;
    next_ = std::chrono::steady_clock::now() + PROGRESS_DELAY;
  }
  void update(uint64_t frames) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return;
    next_ = now + PROGRESS_PERIOD;
    std::fprintf(err_, "\rrendering: %3llu%%  song time %s ",
                 static_cast<unsigned long long>(frames * PERCENT / total_),
                 song_time_text(frames).c_str());
    std::fflush(err_);
    drawn_ = true;
  }
  ~Progress() {
    if (drawn_) std::fprintf(err_, "\r\033[K");
  }

 private:
  std::FILE* err_;
  uint64_t total_;
  bool shown_ = false;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point next_;
};

int fail(std::FILE* err, const char* label, const char* reason) {
  std::fprintf(err, "vantorell-play: %s: %s\n", label, reason);
  return 1;
}

}  // namespace

int wav_command(const Options& options, std::FILE* err) {
  ModuleInput input;
  std::string reason;
  if (!open_module_input(options, input, reason)) return fail(err, input.label, reason.c_str());
  const char* label = input.label;
  const uint32_t flags = input.flags | (options.loop ? 0 : PLAY_NO_LOOP);
  auto player = std::make_unique<PlayerState>();
  LoadError error{};
  if (!prepare_playback(*player, input.source, input.size_or_module, flags, &error))
    return fail(err, label, error.text);

  uint64_t frames = 0;
  const uint64_t asked = static_cast<uint64_t>(std::llrint(options.seconds * OUTPUT_RATE));
  if (options.loop) {
    frames = asked;
  } else {
    // A length asked for bounds the pass too (0 seconds: not given).
    const uint64_t ceiling = options.seconds > 0 ? asked : MAX_DURATION_FRAMES;
    frames = std::min(song_duration(player->sequencer.song, ceiling).frames, ceiling);
  }
  if (frames > MAX_WAV_FRAMES) {
    unload_module(*player);
    return fail(err, options.wav_file, "too long for a WAV file");
  }

  std::FILE* file = std::fopen(options.wav_file, "wb");
  if (!file) {
    unload_module(*player);
    return fail(err, options.wav_file, std::strerror(errno));
  }
  bool written = write_wav_header(file, frames);
  {
    Progress progress(err, frames == 0 ? 1 : frames);
    for (uint64_t done = 0; written && done < frames;) {
      const uint32_t block = player->next_block;
      render_block(*player);
      const uint64_t left = frames - done;
      const uint32_t n = left < BLOCK_FRAMES ? static_cast<uint32_t>(left) : BLOCK_FRAMES;
      written =
          write_wav_frames(file, player->ring_buffer + OUTPUT_CHANNELS * BLOCK_FRAMES * block, n);
      done += n;
      progress.update(done);
    }
  }
  unload_module(*player);
  if (std::fclose(file) != 0) written = false;
  if (!written) {
    const std::string reason = std::string("could not write: ") + std::strerror(errno);
    return fail(err, options.wav_file, reason.c_str());
  }
  return 0;
}
