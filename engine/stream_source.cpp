/*
 * Adapts a caller's read and seek callbacks to the source table the loader works through. Opening
 * stores only the caller's pointer, which reads and seeks fetch back from the state, so the
 * callback struct must stay alive while the source is in use. A failure sticks: once set, reads
 * return without calling back.
 */
#include "engine/stream_source.h"

#include <cstddef>

#include "vantorell/vantorell.h"

namespace {

const vantorell_stream& stream_of(const SourceState& state) {
  return *static_cast<const vantorell_stream*>(state.custom.reader);
}

void stream_open(SourceState& state, const void* source, uintptr_t) {
  state.custom.reader = source;
  state.custom.failed = false;
}

int32_t stream_read(SourceState& state, void* destination, int32_t count) {
  const vantorell_stream& stream = stream_of(state);
  int32_t done = 0;
  while (done < count && !state.custom.failed) {
    const int64_t n = stream.read(stream.user, static_cast<char*>(destination) + done,
                                  static_cast<size_t>(count - done));
    // With 100 bytes still wanted, -1 or 101 marks the stream failed, while 0 just ends the read
    // short.
    if (n < 0 || n > count - done) state.custom.failed = true;
    if (n <= 0 || state.custom.failed) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int64_t stream_seek(SourceState& state, int32_t offset, uint32_t origin) {
  const vantorell_stream& stream = stream_of(state);
  // Both number their origins alike: start, current, end.
  static_assert(VANTORELL_SEEK_SET == FILE_BEGIN && VANTORELL_SEEK_CUR == FILE_CURRENT &&
                VANTORELL_SEEK_END == FILE_END);
  const int64_t position =
      stream.seek ? stream.seek(stream.user, offset, static_cast<int>(origin)) : -1;
  if (position < 0) state.custom.failed = true;
  return position;
}

void stream_close(SourceState&) {}

}  // namespace

const SourceTable STREAM_SOURCE = {stream_open, stream_read, stream_seek, stream_close};
