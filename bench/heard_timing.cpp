// vantorell-heard-timing [--seconds N] [--csv FILE] [--save RAW] [MODULE.xm]: plays a module (the
// built-in one by default) through the audio device while the sink's recording (raw 48 kHz 16-bit
// stereo, e.g. parec of a null sink's monitor) arrives on standard input, and reports:
// - the time from player_play to the arrival of the first non-silent recorded frame;
// - every 100 ms, the song time and levels the player reports against the song frame the
//   sink has recorded by then (the recording aligned with the offline render);
// - the render thread's CPU;
// - whether the recording, after its leading silence, equals the offline render.
// A measurement, not a test: it waits real time on purpose. bench/pulse-timing runs it
// through a PulseAudio server of its own.
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/thread_cpu.h"
#include "mixer/ring_layout.h"  // BLOCK_FRAMES: the blocks the statistics describe
#include "platform/wave_out.h"
#include "player/player.h"
#include "resources/builtin_module.h"
#include "vantorell/vantorell.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double DEFAULT_SECONDS = 30;
constexpr auto SAMPLE_PERIOD = std::chrono::milliseconds(100);
constexpr double BLOCK_MS = 1000.0 * BLOCK_FRAMES / OUTPUT_RATE;
constexpr uint32_t LEVEL_SHIFT = 16;
constexpr int LEVEL_SEARCH_BLOCKS = 40;  // how far from the heard block a level is looked for
constexpr const char* RECORDER_NAME = "recorder";
constexpr size_t READ_BYTES = 4096;
constexpr uint64_t ALIGN_FRAMES = 256;         // frames matched to place the recording
constexpr uint64_t MAX_MISSED_FRAMES = 48000;  // how far into the render the match is sought

// The recording as it arrives: frames, and when each read brought them.
struct Recording {
  std::vector<int16_t> samples;  // sized up front; the reader writes past `frames` only
  std::atomic<uint64_t> frames{0};
  std::atomic<bool> flowing{false};
  std::atomic<int64_t> first_sound_ns{-1};  // arrival of the first non-silent frame
};

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

void record(Recording& recording, uint64_t capacity_frames) {
  pthread_setname_np(pthread_self(), RECORDER_NAME);
  uint8_t bytes[READ_BYTES];
  size_t pending = 0;  // bytes of an incomplete frame kept at the start of `bytes`
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, bytes + pending, sizeof bytes - pending);
    if (got <= 0) return;
    const int64_t arrived = now_ns();
    recording.flowing.store(true);
    const size_t have = pending + static_cast<size_t>(got);
    const size_t whole = have / OUTPUT_FRAME_BYTES * OUTPUT_FRAME_BYTES;
    const size_t frames = whole / OUTPUT_FRAME_BYTES;
    const uint64_t before = recording.frames.load(std::memory_order_relaxed);
    if (before + frames > capacity_frames) return;  // full: the rest is not needed
    {
      int16_t* at = recording.samples.data() + before * OUTPUT_CHANNELS;
      std::memcpy(at, bytes, whole);
      if (recording.first_sound_ns.load() < 0 &&
          std::any_of(at, at + frames * OUTPUT_CHANNELS, [](int16_t s) { return s != 0; }))
        recording.first_sound_ns.store(arrived);
    }
    recording.frames.store(before + frames, std::memory_order_release);
    pending = have - whole;
    std::memmove(bytes, bytes + whole, pending);
  }
}

// The song rendered by the library without a device, looping as the device player does: what
// --wav writes.
std::vector<int16_t> render_offline(const std::vector<uint8_t>& module, uint64_t frames) {
  const vantorell::Module loaded = vantorell::Module::from_memory(module.data(), module.size());
  vantorell::Player player(loaded, OUTPUT_RATE);
  if (!loaded || !player || player.set_repeats(VANTORELL_REPEAT_FOREVER) != VANTORELL_OK) {
    std::fprintf(stderr, "vantorell-heard-timing: the module does not load\n");
    std::exit(1);
  }
  std::vector<int16_t> samples(frames * OUTPUT_CHANNELS);
  player.render(samples.data(), static_cast<uint32_t>(frames));
  return samples;
}

uint64_t leading_silent_frames(const std::vector<int16_t>& samples, uint64_t frames) {
  uint64_t frame = 0;
  while (frame < frames && samples[frame * 2] == 0 && samples[frame * 2 + 1] == 0) ++frame;
  return frame;
}

// The player's level word of output block `block` of a render.
uint32_t block_levels(const std::vector<int16_t>& samples, uint64_t block) {
  uint32_t left = 0, right = 0;
  for (uint64_t frame = block * BLOCK_FRAMES; frame < (block + 1) * BLOCK_FRAMES; ++frame) {
    left += static_cast<uint32_t>(std::abs(samples[frame * 2]));
    right += static_cast<uint32_t>(std::abs(samples[frame * 2 + 1]));
  }
  return ((left >> 10) << LEVEL_SHIFT) | (right >> 10);
}

struct Reading {
  double wall_ms;        // since player_play was called
  uint32_t reported_ms;  // player_get_time
  uint32_t levels;       // player_get_levels
  uint64_t recorded;     // frames recorded by then
};

struct Options {
  double seconds = DEFAULT_SECONDS;
  const char* csv = nullptr;
  const char* save = nullptr;  // the recording, raw
  const char* module = nullptr;
};

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      options.seconds = std::atof(argv[++i]);
    } else if (arg == "--csv" && i + 1 < argc) {
      options.csv = argv[++i];
    } else if (arg == "--save" && i + 1 < argc) {
      options.save = argv[++i];
    } else if (arg[0] != '-') {
      options.module = argv[i];
    } else {
      std::fprintf(
          stderr,
          "usage: vantorell-heard-timing [--seconds N] [--csv FILE] [--save RAW] [MODULE]\n");
      std::exit(2);
    }
  }
  return options;
}

std::vector<uint8_t> module_bytes(const char* path) {
  if (!path) return {BUILTIN_MODULE, BUILTIN_MODULE + BUILTIN_MODULE_SIZE};
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vantorell-heard-timing: cannot read %s\n", path);
    std::exit(1);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Spread {
  double min = 1e300, max = -1e300, sum = 0;
  size_t count = 0;
  void add(double value) {
    min = std::min(min, value);
    max = std::max(max, value);
    sum += value;
    ++count;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  const std::vector<uint8_t> module = module_bytes(options.module);
  // Room for the whole run and then some: the recording starts before the play.
  const uint64_t capacity = static_cast<uint64_t>((options.seconds + 10) * OUTPUT_RATE);
  Recording recording;
  recording.samples.resize(capacity * OUTPUT_CHANNELS);
  std::thread reader(record, std::ref(recording), capacity);
  reader.detach();  // blocked in read() until the recorder ends; the process exits under it
  while (!recording.flowing.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the recorder settles

  const uint64_t frames_before = recording.frames.load(std::memory_order_acquire);
  const Clock::time_point start = Clock::now();
  const int64_t start_ns = now_ns();
  if (!player_play(module.data(), module.size(), PLAY_FROM_MEMORY)) {
    std::fprintf(stderr, "vantorell-heard-timing: %s\n", player_error());
    return 1;
  }
  const double returned_ms =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count();

  std::vector<Reading> readings;
  ThreadTimes cpu_before{};
  Clock::time_point cpu_start{};
  const auto samples_wanted = static_cast<size_t>(options.seconds * 10);
  Clock::time_point next = start;
  while (readings.size() < samples_wanted) {
    next += SAMPLE_PERIOD;
    std::this_thread::sleep_until(next);
    Reading sample{};
    sample.recorded = recording.frames.load(std::memory_order_acquire);
    sample.reported_ms = player_get_time();
    sample.levels = player_get_levels();
    sample.wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    readings.push_back(sample);
    if (readings.size() == 10) {  // the CPU count starts once the play has settled
      cpu_before = render_thread_times(RECORDER_NAME);
      cpu_start = Clock::now();
    }
  }
  const ThreadTimes cpu_after = render_thread_times(RECORDER_NAME);
  const double cpu_wall = std::chrono::duration<double>(Clock::now() - cpu_start).count();
  player_stop();
  // What was recorded while the player played: the device's buffers are dropped at the stop.
  const uint64_t recorded_frames = readings.back().recorded;

  if (options.save)
    std::ofstream(options.save, std::ios::binary)
        .write(reinterpret_cast<const char*>(recording.samples.data()),
               static_cast<std::streamsize>(recorded_frames * OUTPUT_FRAME_BYTES));
  // Align: the recording's first sound is the render's first sound.
  const std::vector<int16_t>& rec = recording.samples;
  const uint64_t rec_silent = leading_silent_frames(rec, recorded_frames);
  if (rec_silent == recorded_frames) {
    std::fprintf(stderr, "vantorell-heard-timing: the recording stayed silent\n");
    return 1;
  }
  const std::vector<int16_t> render = render_offline(module, recorded_frames);
  // The recording's first sound is the render's first sound, unless the sound server kept the
  // first frames of a new stream from the monitor (it renders them while it rewinds the sink,
  // and a monitor's recording is never rewound): then it is found a little later in the render.
  const uint64_t render_silent = leading_silent_frames(render, recorded_frames);
  uint64_t missed = 0;
  const size_t key = std::min<uint64_t>(ALIGN_FRAMES, recorded_frames - rec_silent) * 2;
  while (missed < MAX_MISSED_FRAMES &&
         !std::equal(rec.begin() + static_cast<ptrdiff_t>(rec_silent * 2),
                     rec.begin() + static_cast<ptrdiff_t>(rec_silent * 2 + key),
                     render.begin() + static_cast<ptrdiff_t>((render_silent + missed) * 2)))
    ++missed;
  if (missed == MAX_MISSED_FRAMES) missed = 0;  // not found: compare from the first sound
  const uint64_t song_start =
      rec_silent - render_silent - missed;  // recorded frame of song frame 0
  uint64_t compared = recorded_frames - song_start;
  uint64_t mismatch = compared;
  for (uint64_t frame = render_silent + missed; frame < compared; ++frame)
    if (rec[(song_start + frame) * 2] != render[frame * 2] ||
        rec[(song_start + frame) * 2 + 1] != render[frame * 2 + 1]) {
      mismatch = frame;
      break;
    }

  std::printf("player_play returned after %.2f ms\n", returned_ms);
  const int64_t first_ns = recording.first_sound_ns.load();
  std::printf("first non-silent frame arrived %.2f ms after player_play was called\n",
              static_cast<double>(first_ns - start_ns) / 1e6);
  std::printf(
      "silence recorded between player_play and the song's first frame: %.2f ms\n",
      static_cast<double>(song_start - std::min(song_start, frames_before)) * 1000.0 / OUTPUT_RATE);
  if (missed)
    std::printf("the monitor missed the stream's first %llu frames (%.2f ms)\n",
                static_cast<unsigned long long>(missed), missed * 1000.0 / OUTPUT_RATE);
  if (mismatch == compared) {
    std::printf("recording equals the offline render: all %llu frames after its lead\n",
                static_cast<unsigned long long>(compared - render_silent - missed));
  } else {
    std::printf("recording DIFFERS from the offline render at song frame %llu of %llu\n",
                static_cast<unsigned long long>(mismatch),
                static_cast<unsigned long long>(compared));
    for (uint64_t frame = mismatch > 2 ? mismatch - 2 : 0; frame < mismatch + 6 && frame < compared;
         ++frame)
      std::printf("  song frame %llu: recorded %d %d, rendered %d %d\n",
                  static_cast<unsigned long long>(frame), rec[(song_start + frame) * 2],
                  rec[(song_start + frame) * 2 + 1], render[frame * 2], render[frame * 2 + 1]);
  }

  // Reported song time against the song time recorded by then: reported is the time at the end
  // of the heard block, so a player that follows the device reads 0 .. one block ahead.
  Spread ahead, wall_ahead, level_offset;
  size_t level_unmatched = 0;
  std::FILE* csv = options.csv ? std::fopen(options.csv, "w") : nullptr;
  if (csv)
    std::fprintf(csv, "wall_ms,reported_ms,recorded_song_ms,ahead_ms,levels,level_block_offset\n");
  for (const Reading& sample : readings) {
    if (sample.recorded <= song_start) continue;  // the song is not heard yet
    const uint64_t heard_frame = sample.recorded - song_start;
    const double heard_ms = 1000.0 * static_cast<double>(heard_frame) / OUTPUT_RATE;
    const double difference = sample.reported_ms - heard_ms;
    ahead.add(difference);
    wall_ahead.add(sample.reported_ms - sample.wall_ms);
    // Which rendered block's levels were reported, relative to the block being recorded.
    const int64_t heard_block = static_cast<int64_t>(heard_frame / BLOCK_FRAMES);
    int offset = 0;
    bool found = false;
    for (int distance = 0; distance <= LEVEL_SEARCH_BLOCKS && !found; ++distance)
      for (int sign : {1, -1}) {
        const int64_t block = heard_block + sign * distance;
        if (block < 0 || static_cast<uint64_t>(block + 1) * BLOCK_FRAMES > recorded_frames)
          continue;
        if (block_levels(render, static_cast<uint64_t>(block)) == sample.levels) {
          offset = sign * distance;
          found = true;
          break;
        }
      }
    if (found)
      level_offset.add(offset);
    else
      ++level_unmatched;
    if (csv)
      std::fprintf(csv, "%.1f,%u,%.1f,%.1f,%08x,%s\n", sample.wall_ms, sample.reported_ms, heard_ms,
                   difference, sample.levels, found ? std::to_string(offset).c_str() : "");
  }
  if (csv) std::fclose(csv);
  std::printf(
      "reported song time minus song time recorded, %zu samples 100 ms apart: "
      "min %.1f ms, mean %.1f ms, max %.1f ms (one block: %.1f ms)\n",
      ahead.count, ahead.min, ahead.sum / ahead.count, ahead.max, BLOCK_MS);
  std::printf("reported song time minus wall time since player_play: min %.1f, max %.1f ms\n",
              wall_ahead.min, wall_ahead.max);
  if (level_offset.count)
    std::printf(
        "reported levels are those of the recorded block %+.0f .. %+.0f "
        "(mean %+.2f) blocks on; %zu samples matched no block nearby\n",
        level_offset.min, level_offset.max, level_offset.sum / level_offset.count, level_unmatched);
  if (cpu_before.found && cpu_after.found)
    std::printf("render thread: %.3f s CPU in %.2f s = %.2f%% of one core (policy %d)\n",
                cpu_after.cpu_seconds - cpu_before.cpu_seconds, cpu_wall,
                100.0 * (cpu_after.cpu_seconds - cpu_before.cpu_seconds) / cpu_wall,
                cpu_after.policy);
  std::fflush(stdout);
  std::_Exit(mismatch == compared ? 0 : 1);
}
