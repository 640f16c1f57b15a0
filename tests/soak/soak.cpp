// vantorell-soak: long runs that only hours show faults in (not part of the tests).
//
// Offline: the built-in tune looping for --hours of song time, rendered block by block as
// `--wav --loop` renders, in parts no longer than a WAV file holds, each written through the
// WAV writer to /dev/null. After every block the song time must equal the frames rendered,
// and the process's memory must not grow from the first part on.
//
// Live: the tune looping through SDL's dummy audio driver for --live-seconds, its time and
// levels read a hundred times a second. The time must never go back and keep about the clock's
// pace, the levels must show sound, and memory must stay flat.
//
//   vantorell-soak [--hours H] [--live-seconds S] [--part-seconds S]
//
// --part-seconds makes the parts shorter than a WAV file's limit, so a short run has several.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "apps/wav_writer.h"
#include "player/player.h"
#include "player/prepare_playback.h"
#include "player/render_block.h"
#include "resources/builtin_module.h"
#include "vantorell/vantorell.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t MS_PER_SECOND = 1000;
constexpr uint64_t SECONDS_PER_HOUR = 3600;
// Memory may wobble by a few pages; growth past this is a leak.
constexpr long MAX_GROWTH_KIB = 1024;
constexpr auto READ_PERIOD = std::chrono::milliseconds(10);  // a hundred reads a second
// The dummy driver paces itself with whole-millisecond sleeps, so its clock runs a few per cent
// off the wall clock; song time must still advance at about the clock's pace.
constexpr double MIN_PACE = 0.9;
constexpr double MAX_PACE = 1.1;

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

bool check(bool holds, const char* what, int& failures) {
  if (!holds) {
    std::printf("FAILED: %s\n", what);
    ++failures;
  }
  return holds;
}

int soak_offline(double hours, uint64_t part_frames) {
  int failures = 0;
  const uint64_t total = static_cast<uint64_t>(hours * SECONDS_PER_HOUR * OUTPUT_RATE);
  auto player = std::make_unique<PlayerState>();
  LoadError error{};
  if (!prepare_playback(*player, BUILTIN_MODULE, BUILTIN_MODULE_SIZE, PLAY_FROM_MEMORY, &error)) {
    std::printf("FAILED: the built-in module does not load: %s\n", error.text);
    return 1;
  }
  std::FILE* sink = std::fopen("/dev/null", "wb");
  const auto started = Clock::now();
  uint64_t done = 0, parts = 0, blocks = 0, mismatches = 0;
  uint32_t block = 0, offset = 0, left_in_block = 0;  // a block may straddle two parts
  long memory_after_first_part = 0, most_memory = 0;
  bool written = true;
  while (done < total) {
    const uint64_t part = std::min(total - done, part_frames);
    written = write_wav_header(sink, part, VANTORELL_DEFAULT_RATE) && written;
    for (uint64_t in_part = 0; in_part < part;) {
      if (left_in_block == 0) {
        block = player->next_block;
        render_block(*player);
        ++blocks;
        const uint64_t rendered = blocks * BLOCK_FRAMES;
        if (player->play.song_frames != rendered ||
            player->block_stats[(blocks - 1) % STATS_BLOCKS].time_ms !=
                rendered * MS_PER_SECOND / OUTPUT_RATE)
          ++mismatches;
        offset = 0;
        left_in_block = BLOCK_FRAMES;
      }
      const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(part - in_part, left_in_block));
      const int16_t* frames =
          player->ring_buffer + OUTPUT_CHANNELS * (BLOCK_FRAMES * block + offset);
      written = write_wav_frames(sink, frames, n) && written;
      offset += n;
      left_in_block -= n;
      in_part += n;
    }
    done += part;
    ++parts;
    const long memory = resident_kib();
    if (parts == 1) memory_after_first_part = memory;
    most_memory = std::max(most_memory, memory);
    std::printf("part %llu: %.3f h written, song time %u ms, %ld KiB resident\n",
                static_cast<unsigned long long>(parts),
                static_cast<double>(done) / OUTPUT_RATE / SECONDS_PER_HOUR,
                player->play.sequencer.song.elapsed_ms, memory);
    std::fflush(stdout);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  unload_module(*player);
  std::fclose(sink);
  std::printf(
      "offline: %llu frames (%.2f h) in %llu parts in %.1f s (%.0fx real time); blocks whose "
      "song time differed from the frames rendered: %llu of %llu; memory %ld KiB after the "
      "first part, at most %ld KiB\n",
      static_cast<unsigned long long>(done), hours, static_cast<unsigned long long>(parts), seconds,
      static_cast<double>(done) / OUTPUT_RATE / seconds,
      static_cast<unsigned long long>(mismatches), static_cast<unsigned long long>(blocks),
      memory_after_first_part, most_memory);
  check(written, "every part written", failures);
  check(mismatches == 0, "song time equals the frames rendered after every block", failures);
  check(most_memory - memory_after_first_part <= MAX_GROWTH_KIB, "memory flat", failures);
  return failures;
}

int soak_live(double seconds) {
  int failures = 0;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!player_play(BUILTIN_MODULE, BUILTIN_MODULE_SIZE, PLAY_FROM_MEMORY)) {
    std::printf("FAILED: live play did not start: %s\n", player_error());
    return 1;
  }
  const auto started = Clock::now();
  const long memory_at_start = resident_kib();
  long most_memory = memory_at_start;
  uint64_t reads = 0, backwards = 0, audible = 0;
  uint32_t last_time = 0;
  double least_offset = 1e9, most_offset = -1e9;
  double elapsed = 0;
  auto next = started;
  for (;;) {
    elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    if (elapsed >= seconds) break;
    const uint32_t time_ms = player_get_time();
    const uint32_t levels = player_get_levels();
    ++reads;
    if (time_ms < last_time) ++backwards;
    last_time = time_ms;
    if (levels != 0) ++audible;
    const double offset = static_cast<double>(time_ms) / MS_PER_SECOND - elapsed;
    least_offset = std::min(least_offset, offset);
    most_offset = std::max(most_offset, offset);
    if (reads % (MS_PER_SECOND / READ_PERIOD.count() * 60) == 0)
      most_memory = std::max(most_memory, resident_kib());
    next += READ_PERIOD;
    std::this_thread::sleep_until(next);
  }
  most_memory = std::max(most_memory, resident_kib());
  const bool still_playing = player_playing() != 0;
  player_stop();
  std::printf(
      "live: %.0f s, %llu reads of time and levels, last song time %u ms, time went back %llu "
      "times, song time minus clock from %.3f to %.3f s, audible in %.1f%% of reads; memory "
      "%ld KiB at the start, at most %ld KiB\n",
      seconds, static_cast<unsigned long long>(reads), last_time,
      static_cast<unsigned long long>(backwards), least_offset, most_offset,
      100.0 * static_cast<double>(audible) / static_cast<double>(reads), memory_at_start,
      most_memory);
  check(still_playing, "a looping song plays on", failures);
  check(backwards == 0, "song time never goes back", failures);
  const double pace = static_cast<double>(last_time) / MS_PER_SECOND / elapsed;
  std::printf("live: song time ran at %.3fx the wall clock\n", pace);
  check(pace >= MIN_PACE && pace <= MAX_PACE, "song time keeps pace with the clock", failures);
  check(audible > reads / 2, "levels show sound", failures);
  check(most_memory - memory_at_start <= MAX_GROWTH_KIB, "memory flat", failures);
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  double hours = 10, live_seconds = 600;
  uint64_t part_frames = MAX_WAV_FRAMES;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--hours") == 0) {
      hours = std::strtod(argv[i + 1], nullptr);
    } else if (std::strcmp(argv[i], "--live-seconds") == 0) {
      live_seconds = std::strtod(argv[i + 1], nullptr);
    } else if (std::strcmp(argv[i], "--part-seconds") == 0) {
      part_frames = std::min(
          MAX_WAV_FRAMES, static_cast<uint64_t>(std::strtod(argv[i + 1], nullptr) * OUTPUT_RATE));
    } else {
      std::fprintf(stderr,
                   "usage: vantorell-soak [--hours H] [--live-seconds S] [--part-seconds S]\n");
      return 2;
    }
  }
  if (part_frames == 0) part_frames = MAX_WAV_FRAMES;
  const int failures = soak_offline(hours, part_frames) + soak_live(live_seconds);
  std::printf(failures == 0 ? "soak passed\n" : "soak FAILED\n");
  return failures == 0 ? 0 : 1;
}
