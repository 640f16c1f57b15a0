// The public interface's modules: loading from memory, a file (read into memory first) or the
// caller's stream, the header's values and the song's length.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/error_text.h"
#include "engine/load_module.h"
#include "engine/stream_source.h"
#include "module/memory_source.h"
#include "platform/file_descriptor.h"
#include "platform/file_read.h"
#include "platform/heap.h"

// The public numbers are the module records' own.
static_assert(VANTORELL_ENVELOPE_ON == ENVELOPE_ON &&
              VANTORELL_ENVELOPE_SUSTAIN == ENVELOPE_SUSTAIN &&
              VANTORELL_ENVELOPE_LOOP == ENVELOPE_LOOP);
// vantorell_module_sample hands out loop_type untranslated, so a renumbered constant has to stop
// the build here.
static_assert(VANTORELL_LOOP_NONE == LOOP_NONE && VANTORELL_LOOP_FORWARD == LOOP_FORWARD &&
              VANTORELL_LOOP_PINGPONG == LOOP_PINGPONG);

namespace {

// OPEN and READ share one status; only the error text tells them apart. MODULE leaves the switch
// and gets the status after it, as would a value outside the enum.
vantorell_status status_of(LoadFailure failure) {
  switch (failure) {
    case LoadFailure::NONE:
      return VANTORELL_OK;
    case LoadFailure::OPEN:
    case LoadFailure::READ:
      return VANTORELL_ERROR_IO;
    case LoadFailure::MEMORY:
      return VANTORELL_ERROR_MEMORY;
    case LoadFailure::MODULE:
      break;
  }
  return VANTORELL_ERROR_MODULE;
}

// Shared by the memory and stream loads. Once `out` itself is known to be usable it is cleared,
// and it is set again only as the last step, so a failed load leaves the caller with null and
// never a half-built module.
vantorell_status load(const SourceTable& table, const void* source, uintptr_t size,
                      vantorell_module** out) {
  ErrorText& error = thread_error();
  if (!out) return fail(error, VANTORELL_ERROR_ARGUMENT, "no place for the module");
  *out = nullptr;
  if (!source) return fail(error, VANTORELL_ERROR_ARGUMENT, "no module given");
  auto* module = new (std::nothrow) vantorell_module{};
  if (module) module->heap = heap_create(MAX_HEAP_BYTES);
  // Either allocation may be the one that failed. Deleting null does nothing, and without a heap
  // there is nothing else to release yet.
  if (!module || !module->heap) {
    delete module;
    return fail(error, VANTORELL_ERROR_MEMORY, "out of memory");
  }
  const vantorell_status status = guarded(error, [&] {
    LoadError reason{};
    const LoadFailure failure =
        load_module(module->loaded, module->heap, table, source, size, reason);
    // `reason` lives only inside this lambda, so its text has to be copied by fail before the
    // lambda returns.
    return failure == LoadFailure::NONE ? VANTORELL_OK
                                        : fail(error, status_of(failure), reason.text);
  });
  if (status != VANTORELL_OK) {
    vantorell_module_free(module);
    return status;
  }
  // Clears what an earlier failed call on this thread left, so that old text is not taken for this
  // load's.
  succeed(error);
  *out = module;
  return VANTORELL_OK;
}

}  // namespace

// A failed load has no module to keep its text in, so each thread has its own. It must be read on
// the thread whose call failed.
ErrorText& thread_error() {
  thread_local ErrorText error{};
  return error;
}

// Copies the text, cut to the buffer's size, so the caller's string may be short-lived. Passing it
// through "%s" keeps a percent sign in it from being read as a format. Returning `status` lets
// callers fail in one statement.
vantorell_status fail(ErrorText& error, vantorell_status status, const char* text) {
  std::snprintf(error.text, sizeof error.text, "%s", text);
  return status;
}

vantorell_status succeed(ErrorText& error) {
  error.text[0] = '\0';
  return VANTORELL_OK;
}

extern "C" {

// The cast works only if modules and players both begin with their ErrorText. The functions here
// put their failures in the thread's text even when given a module, so those are read by passing
// null.
const char* vantorell_error(const void* module_or_player) {
  if (!module_or_player) return thread_error().text;
  return static_cast<const ErrorText*>(module_or_player)->text;
}

vantorell_status vantorell_module_load_memory(const void* data, size_t size,
                                              vantorell_module** module) {
  // No bytes at all is an empty module, whatever the pointer (an empty buffer's data() is null).
  static const uint8_t no_bytes = 0;
  return load(MEMORY_SOURCE, size == 0 ? &no_bytes : data, size, module);
}

vantorell_status vantorell_module_load_file(const char* path, vantorell_module** module) {
  ErrorText& error = thread_error();
  if (!module) return fail(error, VANTORELL_ERROR_ARGUMENT, "no place for the module");
  *module = nullptr;
  // The checks load makes are needed here too, since the file is opened before load is reached.
  if (!path) return fail(error, VANTORELL_ERROR_ARGUMENT, "no module given");
  // Read whole, then loaded as bytes in memory are: a file then loads exactly as the same bytes
  // handed over or piped in do, however it ends short of what its headers claim.
  const int file = open_read_only(path);
  if (file < 0) return fail(error, VANTORELL_ERROR_IO, std::strerror(errno));
  std::vector<uint8_t> bytes;
  int error_number = 0;
  FileRead read = FileRead::OK;
  // The lambda itself reports OK even when the read fails: `status` tells how the guarded call
  // went, `read` how the file did. Both are looked at only after the descriptor is closed, so
  // neither early return leaks it.
  const vantorell_status status = guarded(error, [&] {
    read = read_open_file(file, MAX_HEAP_BYTES, bytes, &error_number);
    return VANTORELL_OK;
  });
  ::close(file);
  if (status != VANTORELL_OK) return status;
  if (read != FileRead::OK)
    return fail(error, read == FileRead::TOO_LARGE ? VANTORELL_ERROR_MEMORY : VANTORELL_ERROR_IO,
                file_read_reason(read, error_number, MAX_HEAP_BYTES));
  // The vector is gone once this returns, so nothing in the loaded module may point into it.
  return vantorell_module_load_memory(bytes.data(), bytes.size(), module);
}

vantorell_status vantorell_module_load_stream(const vantorell_stream* stream,
                                              vantorell_module** module) {
  // Only a missing read callback is caught here; a null stream goes on to load, which refuses it.
  // A missing seek callback is accepted and fails only if the loader seeks.
  if (stream && !stream->read) {
    if (module) *module = nullptr;
    return fail(thread_error(), VANTORELL_ERROR_ARGUMENT, "the stream has no read callback");
  }
  // The size is 0 because stream_open ignores it.
  return load(STREAM_SOURCE, stream, 0, module);
}

void vantorell_module_free(vantorell_module* module) {
  if (!module) return;
  // The heap goes first, as its pointer is kept in the module. load also comes here when
  // load_module fails partway.
  heap_destroy(module->heap);
  delete module;
}

vantorell_status vantorell_module_get_info(const vantorell_module* module,
                                           vantorell_module_info* info) {
  if (!module || !info) return fail(thread_error(), VANTORELL_ERROR_ARGUMENT, "null argument");
  const Module& song = module->loaded;
  *info = {};
  static_assert(sizeof info->name == sizeof song.name);
  std::memcpy(info->name, song.name, sizeof info->name);
  info->channel_count = song.channel_count;
  info->song_length = song.song_length;
  info->restart_position = song.restart_position;
  info->pattern_count = song.pattern_count;
  info->instrument_count = song.instrument_count;
  info->default_speed = song.default_speed;
  info->default_bpm = song.default_bpm;
  info->linear_frequencies = (song.flags & LINEAR_FREQUENCIES) != 0 ? 1 : 0;
  return VANTORELL_OK;
}

// `length` is written only after the pass has returned. The rate check also keeps the division
// below from meeting a zero.
vantorell_status vantorell_module_length(const vantorell_module* module, uint32_t rate,
                                         vantorell_length* length) {
  if (!module || !length) return fail(thread_error(), VANTORELL_ERROR_ARGUMENT, "null argument");
  if (rate < VANTORELL_MIN_RATE || rate > VANTORELL_MAX_RATE)
    return fail(thread_error(), VANTORELL_ERROR_ARGUMENT, "output rate outside 8000..192000 Hz");
  return guarded(thread_error(), [&] {
    // The rate is set on a local Song, so the module stays as loaded and can be measured at
    // several rates. The default ceiling is a fixed frame count: a day at 48000 Hz, but 6 hours at
    // 192000 Hz.
    Song song = song_of(module->loaded);
    song.output_rate = rate;
    const SongDuration duration = song_duration(song);
    length->frames = duration.frames;
    // Rounds down: 66150 frames at 44100 Hz give 1500 ms. Multiplying first keeps the fraction of
    // a second, and even the ceiling times 1000 fits easily in 64 bits.
    length->ms = duration.frames * 1000 / rate;
    length->loops = duration.loops ? 1 : 0;
    length->capped = duration.capped ? 1 : 0;
    return VANTORELL_OK;
  });
}

vantorell_status vantorell_module_order(const vantorell_module* module, uint32_t order,
                                        uint32_t* pattern) {
  if (!module || !pattern || order >= module->loaded.song_length)
    return fail(thread_error(), VANTORELL_ERROR_ARGUMENT, "no such order position");
  *pattern = module->loaded.order_table[order];
  return VANTORELL_OK;
}

// Patterns count from 0. Either result pointer may be null when the caller does not want that
// value.
vantorell_status vantorell_module_pattern(const vantorell_module* module, uint32_t pattern,
                                          uint32_t* rows, int* empty) {
  if (!module || pattern >= module->loaded.pattern_count)
    return fail(thread_error(), VANTORELL_ERROR_ARGUMENT, "no such pattern");
  const Pattern& record = module->loaded.patterns[pattern];
  if (rows) *rows = record.row_count;
  // Judged by the packed size alone: a pattern that has packed data counts as not empty, even if
  // all its cells are blank.
  if (empty) *empty = record.packed_size == 0 ? 1 : 0;
  return VANTORELL_OK;
}

vantorell_status vantorell_module_instrument(const vantorell_module* module, uint32_t instrument,
                                             vantorell_instrument_info* info) {
  // Instruments count from 1, so 3 reads instruments[2]. Refusing 0 keeps the unsigned subtraction
  // below from wrapping round.
  if (!module || !info || instrument < 1 || instrument > module->loaded.instrument_count)
    return fail(thread_error(), VANTORELL_ERROR_ARGUMENT, "no such instrument");
  const Instrument& record = module->loaded.instruments[instrument - 1];
  *info = {};
  static_assert(sizeof info->name == sizeof record.name);
  std::memcpy(info->name, record.name, sizeof info->name);
  info->sample_count = record.sample_count;
  info->volume_envelope = record.volume_type;
  info->volume_points = record.volume_point_count;
  info->panning_envelope = record.panning_type;
  info->panning_points = record.panning_point_count;
  info->fadeout = record.fadeout;
  return VANTORELL_OK;
}

vantorell_status vantorell_module_sample(const vantorell_module* module, uint32_t instrument,
                                         uint32_t sample, vantorell_sample_info* info) {
  // Samples count from 0, unlike instruments. The order of the tests matters: the slot is looked
  // up only once both indexes are known to be in range, and a null slot means there is no such
  // sample.
  if (!module || !info || instrument < 1 || instrument > module->loaded.instrument_count ||
      sample >= MAX_INSTRUMENT_SAMPLES ||
      !module->loaded.instruments[instrument - 1].samples[sample])
    return fail(thread_error(), VANTORELL_ERROR_ARGUMENT, "no such sample");
  const Sample& record = *module->loaded.instruments[instrument - 1].samples[sample];
  *info = {};
  static_assert(sizeof info->name == sizeof record.name);
  std::memcpy(info->name, record.name, sizeof info->name);
  info->length = record.length;
  info->loop_start = record.loop_start;
  info->loop_length = record.loop_length;
  info->loop_type = record.loop_type;
  info->volume = record.volume;
  info->panning = record.panning;
  info->finetune = record.finetune;
  info->relative_note = record.relative_note;
  info->is_16bit = record.is_16bit != 0 ? 1 : 0;
  info->packed = record.packing == PACKING_ADPCM ? 1 : 0;
  return VANTORELL_OK;
}

}  // extern "C"
