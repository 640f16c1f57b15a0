/*
 * Turns frame counts into readable times with integer arithmetic, and prints a module's duration
 * through the same formatter.
 */
#include "apps/song_time.h"

#include "platform/wave_out.h"

namespace {

constexpr uint64_t MS_PER_SECOND = 1000;
constexpr uint64_t SECONDS_PER_MINUTE = 60;
constexpr uint64_t MINUTES_PER_HOUR = 60;

}  // namespace

std::string song_time_text(uint64_t frames, uint32_t rate) {
  // Multiplied before dividing to keep the milliseconds, cut rather than rounded; rate must not be
  // 0. At 48000 Hz, 9239040 frames give 192480 ms, so 192 s and the text 3:12.480.
  const uint64_t ms = frames * MS_PER_SECOND / rate;
  const uint64_t seconds = ms / MS_PER_SECOND;
  const uint64_t minutes = seconds / SECONDS_PER_MINUTE;
  const uint64_t hours = minutes / MINUTES_PER_HOUR;
  char text[48];
  if (hours > 0)
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%03llu",
                  static_cast<unsigned long long>(hours),
                  static_cast<unsigned long long>(minutes % MINUTES_PER_HOUR),
                  static_cast<unsigned long long>(seconds % SECONDS_PER_MINUTE),
                  static_cast<unsigned long long>(ms % MS_PER_SECOND));
  else
    std::snprintf(text, sizeof text, "%llu:%02llu.%03llu", static_cast<unsigned long long>(minutes),
                  static_cast<unsigned long long>(seconds % SECONDS_PER_MINUTE),
                  static_cast<unsigned long long>(ms % MS_PER_SECOND));
  return text;
}

void print_duration(std::FILE* out, const vantorell::Module& module) {
  // song_time_text is called below without a rate, so OUTPUT_RATE has to match its default for the
  // time to be right.
  const vantorell_length duration = module.length(OUTPUT_RATE);
  // capped is tested first, so a length that was cut off is not described as looping.
  const char* after = duration.capped  ? ", cut off (it did not end or repeat)"
                      : duration.loops ? ", then loops"
                                       : "";
  std::fprintf(out, "duration: %s (%llu frames)%s\n", song_time_text(duration.frames).c_str(),
               static_cast<unsigned long long>(duration.frames), after);
}
