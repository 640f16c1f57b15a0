#include "apps/info_command.h"

#include <cstring>
#include <string>

#include "apps/module_input.h"
#include "apps/output_streams.h"
#include "apps/printable_text.h"
#include "apps/song_time.h"
#include "module/xm_loader.h"
#include "platform/heap.h"
#include "player/load_song.h"

namespace {

const char* const LOOP_NAMES[] = {"no loop", "forward loop", "ping-pong loop", "loop type 3"};
constexpr uint32_t ORDERS_PER_LINE = 16;

// Trackers pad names with spaces; the padding is not part of the name. Escaped on a terminal.
std::string shown_name(std::FILE* out, const char* name) {
  size_t length = std::strlen(name);
  while (length > 0 && name[length - 1] == ' ') --length;
  return printable_for(out, std::string(name, length));
}

const char* sample_format(const Sample& sample) {
  if (sample.packing == PACKING_ADPCM) return "4-bit packed";
  return sample.is_16bit ? "16-bit" : "8-bit";
}

void print_envelope(std::FILE* out, const char* what, uint8_t type, uint8_t points) {
  if (!(type & ENVELOPE_ON)) {
    std::fprintf(out, ", %s envelope off", what);
    return;
  }
  std::fprintf(out, ", %s envelope on (%u points%s%s)", what, points,
               (type & ENVELOPE_SUSTAIN) ? ", sustain" : "",
               (type & ENVELOPE_LOOP) ? ", loop" : "");
}

void print_sample(std::FILE* out, uint32_t number, const Sample& sample) {
  std::fprintf(out, "    sample %u \"%s\": %u frames, %s, ", number,
               shown_name(out, sample.name).c_str(), sample.length, sample_format(sample));
  if (sample.loop_type == LOOP_NONE)
    std::fprintf(out, "no loop");
  else
    std::fprintf(out, "%s %u..%u", LOOP_NAMES[sample.loop_type], sample.loop_start,
                 sample.loop_start + sample.loop_length);
  std::fprintf(out, ", volume %u, panning %u, finetune %d, relative note %d\n", sample.volume,
               sample.panning, sample.finetune, sample.relative_note);
}

void print_instrument(std::FILE* out, uint32_t number, const Instrument& instrument) {
  std::fprintf(out, "  instrument %u \"%s\": %u sample%s", number,
               shown_name(out, instrument.name).c_str(), instrument.sample_count,
               instrument.sample_count == 1 ? "" : "s");
  print_envelope(out, "volume", instrument.volume_type, instrument.volume_point_count);
  print_envelope(out, "panning", instrument.panning_type, instrument.panning_point_count);
  std::fprintf(out, ", fadeout %u\n", instrument.fadeout);
  for (uint32_t s = 0; s < MAX_INSTRUMENT_SAMPLES; ++s)
    if (instrument.samples[s]) print_sample(out, s, *instrument.samples[s]);
}

}  // namespace

void print_module(std::FILE* out, const Song& song) {
  std::fprintf(out, "name: \"%s\"\n", shown_name(out, song.name).c_str());
  std::fprintf(out, "channels: %u\n", song.channel_count);
  std::fprintf(out, "song length: %u\n", song.song_length);
  std::fprintf(out, "restart position: %u\n", song.restart_position);
  std::fprintf(out, "frequencies: %s\n", (song.flags & LINEAR_FREQUENCIES) ? "linear" : "Amiga");
  std::fprintf(out, "default speed: %u\n", song.default_speed);
  std::fprintf(out, "default BPM: %u\n", song.default_bpm);
  std::fprintf(out, "orders:");
  for (uint32_t i = 0; i < song.song_length; ++i)
    std::fprintf(out, "%s%u", i % ORDERS_PER_LINE == 0 && i != 0 ? "\n       " : " ",
                 song.order_table[i]);
  std::fprintf(out, "\npatterns: %u\n", song.pattern_count);
  for (uint32_t p = 0; p < song.pattern_count; ++p)
    std::fprintf(out, "  pattern %u: %u rows%s\n", p, song.patterns[p].row_count,
                 song.patterns[p].packed_size == 0 ? ", empty" : "");
  std::fprintf(out, "instruments: %u\n", song.instrument_count);
  for (uint32_t i = 0; i < song.instrument_count; ++i)
    print_instrument(out, i + 1, song.instruments[i]);
}

int info_command(const Options& options, std::FILE* out, std::FILE* err) {
  ModuleInput input;
  std::string reason;
  if (!open_module_input(options, input, reason)) return report_failure(err, input.label, reason);
  const char* label = input.label;
  Heap* heap = heap_create(MAX_HEAP_BYTES);
  if (!heap) return report_failure(err, label, "out of memory");
  Song song{};
  LoadError error{};
  const uint32_t loaded =
      load_song(song, heap, input.source, input.size_or_module, input.flags, &error);
  if (loaded) {
    print_module(out, song);
    print_duration(out, song);
  } else {
    report_failure(err, label, error.text);
  }
  heap_destroy(heap);
  if (!loaded) return 1;
  return finish_output(out, err) ? 0 : 1;
}
