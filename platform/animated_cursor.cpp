/*
 * Parses a RIFF animated cursor and runs the clock that plays it. Reading first locates the
 * chunks, in whatever order they stand, and then decodes header, frames and steps in that order,
 * because the later two are checked against the header's counts. Helpers report failure through an
 * error text and a false result, and read_animated_cursor then empties the output. Playback keeps
 * its whole state in CursorAnimation: start sets it, advance moves it to a given time, and next_ms
 * gives the time when another advance is due.
 */
#include "platform/animated_cursor.h"

#include "platform/byte_reader.h"

namespace {

constexpr uint32_t ANI_HEADER_BYTES = 36;
constexpr uint32_t AF_ICON = 0x1;      // frames are cursor files, not raw bitmaps
constexpr uint32_t AF_SEQUENCE = 0x2;  // a 'seq ' chunk orders the steps
constexpr size_t CHUNK_HEADER_BYTES = 8;
constexpr size_t TABLE_ENTRY_BYTES = 4;
constexpr uint32_t FORM_TYPE_BYTES = 4;  // "ACON", counted in the RIFF size
// Clock units per millisecond and per jiffy: 1/60 ms each.
constexpr uint64_t UNITS_PER_MS = JIFFIES_PER_SECOND;
// Both units are whole numbers on this scale: 3 jiffies are 3000 units, which is 50 ms at 60 units
// each.
constexpr uint64_t UNITS_PER_JIFFY = MS_PER_SECOND;

// The chunks the reader uses, each with whether the file holds it.
struct Chunks {
  // A chunk may have an empty body, so its presence is kept in a flag and not judged from the
  // reader's size.
  ByteReader header{nullptr, 0};
  ByteReader rates{nullptr, 0};
  ByteReader sequence{nullptr, 0};
  ByteReader frames{nullptr, 0};
  bool has_header = false;
  bool has_rates = false;
  bool has_sequence = false;
  bool has_frames = false;
};

struct Header {
  uint32_t frames;
  uint32_t steps;
  // Jiffies for every step when the file has no rate chunk.
  uint32_t rate;
  uint32_t flags;
};

bool fail(AnimatedCursor* out, const char* text) {
  out->frames.clear();
  out->steps.clear();
  out->error = text;
  return false;
}

// Reads the next chunk header and body of `in`: false (with `error` set) when the body would
// run past the container. A body of odd size is followed by one pad byte, which the last chunk
// of a container may leave out.
bool next_chunk(ByteReader& in, uint32_t* id, ByteReader* body, const char** error) {
  // Callers loop while bytes are left, so 1 to 7 stray bytes at the end of a container are an
  // error, not an end.
  if (in.left() < CHUNK_HEADER_BYTES) {
    *error = "chunk header is truncated";
    return false;
  }
  *id = in.u32();
  uint32_t size = in.u32();
  if (size > in.left()) {
    *error = "chunk is larger than its container";
    return false;
  }
  *body = in.take(size);
  // The size field leaves out the pad byte: a body of 5 bytes is followed by one more to skip, or
  // the next chunk header would be read one byte early.
  if (size % 2 != 0 && in.left() > 0) in.skip(1);
  return true;
}

// The first chunk of a kind fills the slot. A second one fails the file instead of replacing it.
bool claim(ByteReader* slot, bool* present, const ByteReader& body, const char** error) {
  if (*present) {
    *error = "chunk appears twice";
    return false;
  }
  *slot = body;
  *present = true;
  return true;
}

// Chunks with other ids need no branch, because next_chunk has already moved past their bodies.
bool find_chunks(ByteReader in, Chunks* chunks, const char** error) {
  while (in.left() > 0) {
    uint32_t id = 0;
    ByteReader body{nullptr, 0};
    if (!next_chunk(in, &id, &body, error)) return false;
    bool ok = true;
    if (id == fourcc("anih")) {
      ok = claim(&chunks->header, &chunks->has_header, body, error);
    } else if (id == fourcc("rate")) {
      ok = claim(&chunks->rates, &chunks->has_rates, body, error);
    } else if (id == fourcc("seq ")) {
      ok = claim(&chunks->sequence, &chunks->has_sequence, body, error);
    } else if (id == fourcc("LIST")) {
      // Reading the type moves `body` on, so the reader claimed for the frames starts at the first
      // chunk inside the list.
      uint32_t type = body.u32();
      if (body.failed) {
        *error = "list has no type";
        return false;
      }
      // Other lists (INFO: title and author) are not needed to show the cursor.
      if (type == fourcc("fram")) ok = claim(&chunks->frames, &chunks->has_frames, body, error);
    }
    if (!ok) return false;
  }
  return true;
}

bool read_header(ByteReader in, Header* header, const char** error) {
  uint32_t declared = in.u32();
  header->frames = in.u32();
  header->steps = in.u32();
  in.skip(16);  // width, height, bit count, planes: each frame's own image says these
  header->rate = in.u32();
  header->flags = in.u32();
  // One test covers all the reads above. Together they take 36 bytes, the size the header must
  // declare.
  if (in.failed) {
    *error = "header chunk is truncated";
    return false;
  }
  if (declared != ANI_HEADER_BYTES) {
    *error = "header has a bad size";
    return false;
  }
  if (header->frames == 0 || header->steps == 0) {
    *error = "cursor has no frames or no steps";
    return false;
  }
  // These caps also bound the memory that read_frames reserves and read_steps allocates from the
  // file's counts.
  if (header->frames > CURSOR_MAX_FRAMES || header->steps > CURSOR_MAX_STEPS) {
    *error = "cursor has too many frames or steps";
    return false;
  }
  if ((header->flags & AF_ICON) == 0) {
    *error = "frames are raw bitmaps, not cursor images";
    return false;
  }
  return true;
}

bool read_frames(ByteReader in, uint32_t count, AnimatedCursor* out, const char** error) {
  out->frames.reserve(count);
  while (in.left() > 0) {
    uint32_t id = 0;
    ByteReader body{nullptr, 0};
    if (!next_chunk(in, &id, &body, error)) return false;
    if (id != fourcc("icon")) continue;
    // Tested before the frame is added, so the vector stays within the capacity reserved above.
    if (out->frames.size() == count) {
      *error = "frame list holds more frames than the header says";
      return false;
    }
    // The frame is decoded in place. If decoding fails, the half-filled entry stays until fail()
    // clears the list.
    CursorFrame& frame = out->frames.emplace_back();
    if (!decode_cursor_file(body.data, body.size, frame.pixels, &frame.hot_x, &frame.hot_y,
                            error)) {
      return false;
    }
  }
  if (out->frames.size() != count) {
    *error = "frame list holds fewer frames than the header says";
    return false;
  }
  return true;
}

bool read_steps(const Chunks& chunks, const Header& header, AnimatedCursor* out,
                const char** error) {
  // A sequence chunk is used even when the flag is not set, but the flag without the chunk is
  // refused below.
  bool sequenced = chunks.has_sequence || (header.flags & AF_SEQUENCE) != 0;
  if (sequenced && !chunks.has_sequence) {
    *error = "header announces a sequence the file does not hold";
    return false;
  }
  // Without a sequence, step i shows frame i, so the counts must match. With one, 3 frames can
  // serve 4 steps, such as 0, 1, 2, 1.
  if (!sequenced && header.steps != header.frames) {
    *error = "step count differs from the frame count without a sequence";
    return false;
  }
  // Checking the sizes first means the reads in the loop cannot run out: 4 steps need 16 bytes in
  // each table present. Extra bytes are ignored.
  size_t table_bytes = size_t{header.steps} * TABLE_ENTRY_BYTES;
  if ((chunks.has_rates && chunks.rates.size < table_bytes) ||
      (sequenced && chunks.sequence.size < table_bytes)) {
    *error = "step table is shorter than the step count";
    return false;
  }
  ByteReader rates = chunks.rates;
  ByteReader sequence = chunks.sequence;
  out->steps.resize(header.steps);
  for (uint32_t i = 0; i < header.steps; ++i) {
    CursorStep& step = out->steps[i];
    step.frame = sequenced ? sequence.u32() : i;
    step.jiffies = chunks.has_rates ? rates.u32() : header.rate;
    if (step.frame >= header.frames) {
      *error = "sequence names a frame the cursor does not have";
      return false;
    }
    // Steps of zero length could make a whole round zero, and cursor_animation_advance divides by
    // the round.
    if (step.jiffies == 0) {
      *error = "display rate is zero";
      return false;
    }
  }
  return true;
}

}  // namespace

bool read_animated_cursor(const uint8_t* data, size_t size, AnimatedCursor* out) {
  out->frames.clear();
  out->steps.clear();
  out->error = nullptr;
  ByteReader file{data, size};
  uint32_t riff = file.u32();
  uint32_t riff_size = file.u32();
  uint32_t form = file.u32();
  if (file.failed || riff != fourcc("RIFF") || form != fourcc("ACON")) {
    return fail(out, "not a RIFF ACON file");
  }
  // The first test keeps the subtraction from wrapping. In a 100-byte file the size may be at most
  // 92, as 12 bytes are already read and 4 of them count towards it. Bytes past the RIFF size are
  // ignored.
  if (riff_size < FORM_TYPE_BYTES || riff_size - FORM_TYPE_BYTES > file.left()) {
    return fail(out, "RIFF size is larger than the file");
  }
  const char* error = nullptr;
  Chunks chunks;
  Header header{};
  if (!find_chunks(file.take(riff_size - FORM_TYPE_BYTES), &chunks, &error)) {
    return fail(out, error);
  }
  if (!chunks.has_header) return fail(out, "file has no header chunk");
  if (!chunks.has_frames) return fail(out, "file has no frame list");
  if (!read_header(chunks.header, &header, &error) ||
      !read_frames(chunks.frames, header.frames, out, &error) ||
      !read_steps(chunks, header, out, &error)) {
    return fail(out, error);
  }
  return true;
}

void cursor_animation_start(CursorAnimation* animation, uint64_t now_ms) {
  animation->step = 0;
  animation->step_start = now_ms * UNITS_PER_MS;
}

bool cursor_animation_advance(const AnimatedCursor& cursor, CursorAnimation* animation,
                              uint64_t now_ms) {
  if (cursor.steps.empty()) return false;
  uint64_t now = now_ms * UNITS_PER_MS;
  // Leaves the animation alone when time stands still or runs back, and keeps the unsigned
  // subtraction below from wrapping.
  if (now <= animation->step_start) return false;
  // Frames are compared, not steps, so moving between two steps that show the same frame returns
  // false.
  size_t before = cursor.steps[animation->step].frame;
  uint64_t round = 0;
  for (const CursorStep& step : cursor.steps) round += step.jiffies * UNITS_PER_JIFFY;
  // Whole rounds end where they began: skip them without walking.
  animation->step_start += (now - animation->step_start) / round * round;
  // Less than one round is left, so the walk ends before it returns to its first step. With steps
  // of 3 and 6 jiffies started at 0, a call at 400 ms has 24000 units: two rounds of 9000 are
  // skipped, the first step uses 3000 of the remaining 6000, and the second step is current.
  for (;;) {
    uint64_t length = cursor.steps[animation->step].jiffies * UNITS_PER_JIFFY;
    if (now - animation->step_start < length) break;
    // Adds the step's length instead of taking `now`, so late calls do not make the animation
    // drift.
    animation->step_start += length;
    animation->step = (animation->step + 1) % cursor.steps.size();
  }
  return cursor.steps[animation->step].frame != before;
}

uint64_t cursor_animation_next_ms(const AnimatedCursor& cursor, const CursorAnimation& animation) {
  if (cursor.steps.size() < 2) return UINT64_MAX;
  uint64_t end = animation.step_start + cursor.steps[animation.step].jiffies * UNITS_PER_JIFFY;
  // Rounds up, since advance would not move yet at the millisecond below: one jiffy from 0 ends at
  // 1000 units, and 1059 / 60 gives 17 ms, while 16 ms is only 960 units.
  return (end + UNITS_PER_MS - 1) / UNITS_PER_MS;
}
