/*
 * Prints a text description of each module named on the command line. info_command takes the names
 * one at a time; print_one opens and loads each, then prints its header, order list, patterns and
 * instruments, followed by its duration. The library fills plain structures from a module handle,
 * and the helpers turn them into text on `out`. A module that does not load costs one line on
 * `err`, and the later ones are still printed.
 */
#include "apps/info_command.h"

#include <cstring>
#include <string>
#include <vector>

#include "apps/module_input.h"
#include "apps/output_streams.h"
#include "apps/printable_text.h"
#include "apps/song_time.h"
#include "vantorell/vantorell.hpp"

namespace {

// Indexed by a sample's loop_type, so the entries must stay in the order of the library's loop
// values; the four entries cover 0 to 3.
const char* const LOOP_NAMES[] = {"no loop", "forward loop", "ping-pong loop", "loop type 3"};
constexpr uint32_t ORDERS_PER_LINE = 16;
constexpr uint32_t MAX_SAMPLES_SHOWN = 16;  // an instrument's most

// Trackers pad names with spaces; the padding is not part of the name. Escaped on a terminal.
std::string shown_name(std::FILE* out, const char* name) {
  // A name of spaces alone shrinks to an empty one. Testing length first keeps name[length - 1]
  // from reading before the start. "lead  " becomes "lead".
  size_t length = std::strlen(name);
  while (length > 0 && name[length - 1] == ' ') --length;
  return printable_for(out, std::string(name, length));
}

const char* sample_format(const vantorell_sample_info& sample) {
  if (sample.packed) return "4-bit packed";
  return sample.is_16bit ? "16-bit" : "8-bit";
}

// Continues the line print_instrument has begun, which is why both forms open with a comma and
// write no newline. The point count and the sustain and loop marks appear only when the on bit is
// set.
void print_envelope(std::FILE* out, const char* what, uint32_t type, uint32_t points) {
  if (!(type & VANTORELL_ENVELOPE_ON)) {
    std::fprintf(out, ", %s envelope off", what);
    return;
  }
  std::fprintf(out, ", %s envelope on (%u points%s%s)", what, points,
               (type & VANTORELL_ENVELOPE_SUSTAIN) ? ", sustain" : "",
               (type & VANTORELL_ENVELOPE_LOOP) ? ", loop" : "");
}

void print_sample(std::FILE* out, uint32_t number, const vantorell_sample_info& sample) {
  std::fprintf(out, "    sample %u \"%s\": %u frames, %s, ", number,
               shown_name(out, sample.name).c_str(), sample.length, sample_format(sample));
  // The second number of a loop is its start plus its length, one past the last looped frame:
  // start 100 and length 50 print as 100..150.
  if (sample.loop_type == VANTORELL_LOOP_NONE)
    std::fprintf(out, "no loop");
  else
    std::fprintf(out, "%s %u..%u", LOOP_NAMES[sample.loop_type], sample.loop_start,
                 sample.loop_start + sample.loop_length);
  std::fprintf(out, ", volume %u, panning %u, finetune %d, relative note %d\n", sample.volume,
               sample.panning, sample.finetune, sample.relative_note);
}

void print_instrument(std::FILE* out, const vantorell::Module& module, uint32_t number) {
  vantorell_instrument_info instrument{};
  vantorell_module_instrument(module.get(), number, &instrument);
  std::fprintf(out, "  instrument %u \"%s\": %u sample%s", number,
               shown_name(out, instrument.name).c_str(), instrument.sample_count,
               instrument.sample_count == 1 ? "" : "s");
  print_envelope(out, "volume", instrument.volume_envelope, instrument.volume_points);
  print_envelope(out, "panning", instrument.panning_envelope, instrument.panning_points);
  std::fprintf(out, ", fadeout %u\n", instrument.fadeout);
  // Each slot is asked for in turn and skipped unless the library answers VANTORELL_OK, so the
  // loop does not rely on sample_count.
  for (uint32_t s = 0; s < MAX_SAMPLES_SHOWN; ++s) {
    vantorell_sample_info sample{};
    if (vantorell_module_sample(module.get(), number, s, &sample) == VANTORELL_OK)
      print_sample(out, s, sample);
  }
}

}  // namespace

void print_module(std::FILE* out, const vantorell::Module& module) {
  const vantorell_module_info song = module.info();
  std::fprintf(out, "name: \"%s\"\n", shown_name(out, song.name).c_str());
  std::fprintf(out, "channels: %u\n", song.channel_count);
  std::fprintf(out, "song length: %u\n", song.song_length);
  std::fprintf(out, "restart position: %u\n", song.restart_position);
  std::fprintf(out, "frequencies: %s\n", song.linear_frequencies ? "linear" : "Amiga");
  std::fprintf(out, "default speed: %u\n", song.default_speed);
  std::fprintf(out, "default BPM: %u\n", song.default_bpm);
  std::fprintf(out, "orders:");
  for (uint32_t i = 0; i < song.song_length; ++i) {
    uint32_t pattern = 0;
    vantorell_module_order(module.get(), i, &pattern);
    // Entries 16, 32 and so on open a new indented line; entry 0 does not, as it follows the
    // heading.
    std::fprintf(out, "%s%u", i % ORDERS_PER_LINE == 0 && i != 0 ? "\n       " : " ", pattern);
  }
  std::fprintf(out, "\npatterns: %u\n", song.pattern_count);
  for (uint32_t p = 0; p < song.pattern_count; ++p) {
    uint32_t rows = 0;
    int empty = 0;
    vantorell_module_pattern(module.get(), p, &rows, &empty);
    std::fprintf(out, "  pattern %u: %u rows%s\n", p, rows, empty ? ", empty" : "");
  }
  std::fprintf(out, "instruments: %u\n", song.instrument_count);
  // The library numbers instruments from 1, while orders, patterns and samples count from 0.
  for (uint32_t i = 0; i < song.instrument_count; ++i) print_instrument(out, module, i + 1);
}

namespace {

// 0 when printed, 1 with one line on `err` when the module does not load.
int print_one(const char* file_name, std::FILE* out, std::FILE* err) {
  ModuleInput input;
  std::string reason;
  if (!open_module_input(file_name, input, reason)) return report_failure(err, input.label, reason);
  const vantorell::Module module = load_module_input(input);
  if (!module) return report_failure(err, input.label, vantorell::last_load_error());
  print_module(out, module);
  print_duration(out, module);
  return 0;
}

}  // namespace

int info_command(const Options& options, std::FILE* out, std::FILE* err) {
  const std::vector<const char*> names = module_names(options);
  int status = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    // Several modules: each under its file's name, a blank line between them.
    if (names.size() > 1)
      std::fprintf(out, "%sfile: %s\n", i > 0 ? "\n" : "", printable_for(out, names[i]).c_str());
    // One failure settles the exit status at 1, and a later success does not set it back.
    if (print_one(names[i], out, err) != 0) status = 1;
  }
  return finish_output(out, err) ? status : 1;
}
