#include "apps/wav_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/module_input.h"
#include "apps/printable_text.h"
#include "apps/song_time.h"
#include "apps/staged_file.h"
#include "apps/stop_signals.h"
#include "apps/wav_writer.h"
#include "platform/wave_out.h"
#include "vantorell/vantorell.hpp"

namespace {

// The progress line appears once a render has taken this long, and changes this often.
constexpr auto PROGRESS_DELAY = std::chrono::milliseconds(500);
constexpr auto PROGRESS_PERIOD = std::chrono::milliseconds(100);
constexpr uint64_t PERCENT = 100;
constexpr uint32_t RENDER_FRAMES = 4096;  // frames asked of the player at a time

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

std::string too_long_reason() {
  return "too long for a WAV file, which holds at most " + song_time_text(MAX_WAV_FRAMES) + " (" +
         std::to_string(MAX_WAV_FRAMES) + " frames)";
}

std::string write_failure(int error_number) {
  return std::string("could not write: ") +
         (error_number != 0 ? std::strerror(error_number) : "write error");
}

// Renders `frames` frames of the player's song into `path`, which appears only once complete.
int render_wav(vantorell::Player& player, uint64_t frames, const char* path, std::FILE* err) {
  std::vector<char> write_buffer(WAV_WRITE_BUFFER_BYTES);  // outlives the stream's fclose
  StagedFile output;
  std::string reason;
  if (!staged_open(output, path, reason)) return report_failure(err, path, reason);
  std::setvbuf(output.file, write_buffer.data(), _IOFBF, write_buffer.size());
  // Under a temporary name the header is written last: it never claims frames that are not in
  // the file, whatever stops the render. A stream in place gets the planned length up front.
  const bool rewritable = !output.temporary.empty();
  bool written = write_wav_header(output.file, rewritable ? 0 : frames);
  int error_number = written ? 0 : errno;
  uint64_t done = 0;
  std::vector<int16_t> block(OUTPUT_CHANNELS * RENDER_FRAMES);
  {
    Progress progress(err, frames == 0 ? 1 : frames);
    while (written && done < frames && stop_signal() == 0) {
      const uint64_t left = frames - done;
      const uint32_t asked = left < RENDER_FRAMES ? static_cast<uint32_t>(left) : RENDER_FRAMES;
      const uint32_t n = player.render(block.data(), asked);
      if (n == 0) break;  // the song ended before the length asked for
      written = write_wav_frames(output.file, block.data(), n);
      if (!written) error_number = errno;
      done += n;
      progress.update(done);
    }
  }
  if (written && rewritable) {
    written = std::fseek(output.file, 0, SEEK_SET) == 0 && write_wav_header(output.file, done);
    if (!written) error_number = errno;
  }
  if (const int signal = stop_signal()) {
    staged_discard(output);
    report_failure(err, path, "interrupted, not written");
    return stop_signal_status(signal);
  }
  if (!written) {
    staged_discard(output);
    return report_failure(err, path, write_failure(error_number));
  }
  if (!staged_commit(output, reason))
    return report_failure(err, path, "could not write: " + reason);
  return 0;
}

}  // namespace

int wav_command(const Options& options, std::FILE* err) {
  ModuleInput input;
  std::string reason;
  if (!open_module_input(options, input, reason)) return report_failure(err, input.label, reason);
  const char* label = input.label;
  const vantorell::Module module = load_module_input(input);
  if (!module) return report_failure(err, label, vantorell::last_load_error());
  vantorell::Player player(module, OUTPUT_RATE);
  if (!player) return report_failure(err, label, vantorell::last_load_error());

  uint64_t frames = 0;
  const uint64_t asked = static_cast<uint64_t>(std::llrint(options.seconds * OUTPUT_RATE));
  if (options.loop) {
    player.set_repeats(VANTORELL_REPEAT_FOREVER);
    frames = asked;
  } else {
    // A length asked for cuts the song short (0 seconds: not given).
    const uint64_t length = module.length(OUTPUT_RATE).frames;
    frames = options.seconds > 0 ? std::min(length, asked) : length;
  }
  if (frames > MAX_WAV_FRAMES) return report_failure(err, options.wav_file, too_long_reason());
  // Watched before the temporary file exists, so that no signal can leave it behind.
  stop_signals_watch();
  const int status = render_wav(player, frames, options.wav_file, err);
  stop_signals_restore();
  return status;
}
