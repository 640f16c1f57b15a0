#include "apps/render_command.h"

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
#include "apps/output_streams.h"
#include "apps/printable_text.h"
#include "apps/song_start.h"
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
  Progress(std::FILE* err, uint64_t total, uint32_t rate) : err_(err), total_(total), rate_(rate) {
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
                 song_time_text(frames, rate_).c_str());
    std::fflush(err_);
    drawn_ = true;
  }
  ~Progress() {
    if (drawn_) std::fprintf(err_, "\r\033[K");
  }

 private:
  std::FILE* err_;
  uint64_t total_;
  uint32_t rate_;
  bool shown_ = false;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point next_;
};

constexpr const char* STANDARD_OUTPUT_NAME = "-";

struct Render {
  Mode mode;        // WAV or RAW
  uint64_t frames;  // the frames to write, known before the first
  uint32_t rate;
};

std::string too_long_reason(uint32_t rate) {
  return "too long for a WAV file, which holds at most " + song_time_text(MAX_WAV_FRAMES, rate) +
         " (" + std::to_string(MAX_WAV_FRAMES) + " frames)";
}

std::string write_failure(int error_number) {
  return std::string("could not write: ") +
         (error_number != 0 ? std::strerror(error_number) : "write error");
}

// Renders the frames into `file`; false with errno's reason when a write failed. Stops early
// at a signal.
bool render_frames(vantorell::Player& player, const Render& render, std::FILE* file, std::FILE* err,
                   uint64_t& done, int& error_number) {
  bool written = true;
  std::vector<int16_t> block(OUTPUT_CHANNELS * RENDER_FRAMES);
  Progress progress(err, render.frames == 0 ? 1 : render.frames, render.rate);
  while (written && done < render.frames && stop_signal() == 0) {
    const uint64_t left = render.frames - done;
    const uint32_t asked = left < RENDER_FRAMES ? static_cast<uint32_t>(left) : RENDER_FRAMES;
    const uint32_t n = player.render(block.data(), asked);
    if (n == 0) break;  // the song ended before the length asked for
    written = write_wav_frames(file, block.data(), n);
    if (!written) error_number = errno;
    done += n;
    progress.update(done);
  }
  return written;
}

// Standard output: the header, with the length known in advance, then the frames.
int render_to_stdout(vantorell::Player& player, const Render& render, std::FILE* err) {
  std::vector<char> write_buffer(WAV_WRITE_BUFFER_BYTES);
  std::setvbuf(stdout, write_buffer.data(), _IOFBF, write_buffer.size());
  int error_number = 0;
  bool written = render.mode != Mode::WAV || write_wav_header(stdout, render.frames, render.rate);
  if (!written) error_number = errno;
  uint64_t done = 0;
  written = written && render_frames(player, render, stdout, err, done, error_number);
  int flush_error = 0;
  if (written && !output_flushed(stdout, flush_error)) {
    written = false;
    error_number = flush_error;
  }
  // The buffer goes with this frame: nothing may write into it later.
  std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
  if (const int signal = stop_signal()) {
    report_failure(err, "standard output", "interrupted, incomplete");
    return stop_signal_status(signal);
  }
  if (!written) return report_failure(err, "standard output", write_failure(error_number));
  return 0;
}

// Renders into `path`, which appears only once complete.
int render_to_file(vantorell::Player& player, const Render& render, const char* path,
                   std::FILE* err) {
  std::vector<char> write_buffer(WAV_WRITE_BUFFER_BYTES);  // outlives the stream's fclose
  StagedFile output;
  std::string reason;
  if (!staged_open(output, path, reason)) return report_failure(err, path, reason);
  std::setvbuf(output.file, write_buffer.data(), _IOFBF, write_buffer.size());
  // Under a temporary name the header is written last: it never claims frames that are not in
  // the file, whatever stops the render. A stream in place gets the planned length up front.
  const bool wav = render.mode == Mode::WAV;
  const bool rewritable = !output.temporary.empty();
  bool written = !wav || write_wav_header(output.file, rewritable ? 0 : render.frames, render.rate);
  int error_number = written ? 0 : errno;
  uint64_t done = 0;
  written = written && render_frames(player, render, output.file, err, done, error_number);
  if (written && wav && rewritable) {
    written = std::fseek(output.file, 0, SEEK_SET) == 0 &&
              write_wav_header(output.file, done, render.rate);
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

int render_command(const Options& options, std::FILE* err) {
  ModuleInput input;
  std::string reason;
  const char* file_name = module_names(options).front();
  if (!open_module_input(file_name, input, reason)) return report_failure(err, input.label, reason);
  const char* label = input.label;
  const vantorell::Module module = load_module_input(input);
  if (!module) return report_failure(err, label, vantorell::last_load_error());
  const uint32_t rate = options.rate;
  vantorell::Player player(module, rate);
  if (!player) return report_failure(err, label, vantorell::last_load_error());
  if (!start_player(player, module, options, rate, reason))
    return report_failure(err, label, reason);

  Render render{options.mode, 0, rate};
  const uint64_t asked = static_cast<uint64_t>(std::llrint(options.seconds * rate));
  if (options.loop) {
    render.frames = asked;
  } else {
    // A length asked for cuts the song short (0 seconds: not given).
    const uint64_t left = player.end_frame() - player.position().frame;
    render.frames = options.seconds > 0 ? std::min(left, asked) : left;
  }
  if (options.mode == Mode::WAV && render.frames > MAX_WAV_FRAMES)
    return report_failure(err, options.out_file, too_long_reason(rate));
  // Watched before the temporary file exists, so that no signal can leave it behind.
  stop_signals_watch();
  const int status = std::strcmp(options.out_file, STANDARD_OUTPUT_NAME) == 0
                         ? render_to_stdout(player, render, err)
                         : render_to_file(player, render, options.out_file, err);
  stop_signals_restore();
  return status;
}
