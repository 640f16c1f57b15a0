/*
 * Tests reading an animated cursor file and timing its steps. The reader tests take a copy of the
 * embedded cursor, edit its bytes or append chunks, and check the decoded frames and steps or the
 * exact error text; a failed read has to leave both lists empty. An edit that shortens the file
 * must lower the RIFF size at byte 4 as well, unless that mismatch is the fault under test. The
 * timing tests start a CursorAnimation once and advance it with rising times, since a change is
 * reported against the step the previous call left.
 */
#include "platform/animated_cursor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "cursor_bytes.h"

namespace {

constexpr uint32_t FRAMES = 24;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t COMET_HEAD = 0xFFFFEE98;  // the brightest ring colour, at frame 0's head

// Field offsets from the start of a chunk's id.
constexpr size_t ANIH_CB_SIZE = 8;
// The chunk's id and size take 8 bytes, so the header's first 32-bit word is at 8 and its second,
// the frame count, at 12.
constexpr size_t ANIH_FRAMES = 12;
constexpr size_t ANIH_STEPS = 16;
constexpr size_t ANIH_RATE = 36;
constexpr size_t ANIH_FLAGS = 40;
constexpr size_t CHUNK_SIZE = 4;
// After the 8 bytes of id and size comes a 6-byte directory with the type at its byte 2, then a
// 16-byte entry from 14 to 29 that holds the next four fields.
constexpr size_t CUR_TYPE = 10;
constexpr size_t CUR_WIDTH = 14;
constexpr size_t CUR_HOT_X = 18;
constexpr size_t CUR_BYTES = 22;
constexpr size_t CUR_OFFSET = 26;
// Holds while the image directly follows the directory and a single entry: 8 + 6 + 16 = 30. The
// bit count is 14 bytes into the bitmap header, at 44.
constexpr size_t DIB_SIZE = 30;
constexpr size_t DIB_BITS = 44;

constexpr uint32_t AF_ICON = 1;
constexpr uint32_t AF_SEQUENCE = 2;

size_t anih(const std::vector<uint8_t>& f) {
  return find_code(f, "anih");
}
// The code found is the list's type, which comes after the LIST id and the size, so the chunk
// itself starts 8 bytes earlier.
size_t frame_list(const std::vector<uint8_t>& f) {
  return find_code(f, "fram") - 8;
}
// nth counts from zero, so 23 is the last of the 24 frames.
size_t icon(const std::vector<uint8_t>& f, int nth = 0) {
  return find_code(f, "icon", nth);
}

// A step of 0 repeats first, and a negative step counts down because unsigned arithmetic wraps.
std::vector<uint32_t> counting(uint32_t count, uint32_t first, int step) {
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < count; ++i) words.push_back(first + static_cast<uint32_t>(step) * i);
  return words;
}

// The returned flag is dropped, so callers have to look at error, which is null after a good read.
AnimatedCursor read(const std::vector<uint8_t>& bytes) {
  AnimatedCursor cursor;
  read_animated_cursor(bytes.data(), bytes.size(), &cursor);
  return cursor;
}

TEST(AnimatedCursor, EmbeddedBytesAreTheCommittedFile) {
  std::ifstream file(VANTORELL_RESOURCES_DIR "/vantorell.ani", std::ios::binary);
  ASSERT_TRUE(file);
  std::vector<uint8_t> committed{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(committed, our_cursor());
  // The number 400 is passed as a pointer value, the Win32 way to name a resource by its id.
  const ResourceItem* item =
      find_resource(nullptr, reinterpret_cast<const void*>(uintptr_t{400}), RT_ANICURSOR);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->data, ANIM_CURSOR);
}

TEST(AnimatedCursor, OursHas24FramesOfOneJiffyWithTheHotSpotAtTheCentre) {
  AnimatedCursor cursor;
  std::vector<uint8_t> bytes = our_cursor();
  ASSERT_TRUE(read_animated_cursor(bytes.data(), bytes.size(), &cursor)) << cursor.error;
  ASSERT_EQ(cursor.frames.size(), FRAMES);
  ASSERT_EQ(cursor.steps.size(), FRAMES);
  for (uint32_t i = 0; i < FRAMES; ++i) {
    EXPECT_EQ(cursor.steps[i].frame, i);
    EXPECT_EQ(cursor.steps[i].jiffies, 1u);
    EXPECT_DOUBLE_EQ(step_ms(cursor.steps[i]), 1000.0 / 60);
    EXPECT_EQ(cursor.frames[i].hot_x, 16);
    EXPECT_EQ(cursor.frames[i].hot_y, 16);
    EXPECT_EQ(cursor.frames[i].pixels[0], 0u) << "top left corner is transparent";
    EXPECT_EQ(cursor.frames[i].pixels[16 * ICON_SIZE + 16], WHITE) << "crosshair centre";
  }
  // The comet's head starts on the right of the ring and moves clockwise, a quarter in 6 steps.
  EXPECT_EQ(cursor.frames[0].pixels[16 * ICON_SIZE + 26], COMET_HEAD);
  EXPECT_EQ(cursor.frames[6].pixels[26 * ICON_SIZE + 16], COMET_HEAD);
  EXPECT_NE(cursor.frames[6].pixels[16 * ICON_SIZE + 26], COMET_HEAD);
}

TEST(AnimatedCursor, EveryTruncationFails) {
  const std::vector<uint8_t> whole = our_cursor();
  // The RIFF size keeps its full value here, so it disagrees with each cut long enough to contain
  // it. Length 0 is tried too.
  for (size_t length = 0; length < whole.size(); ++length) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
    AnimatedCursor cursor;
    EXPECT_FALSE(read_animated_cursor(cut.data(), cut.size(), &cursor)) << length;
    EXPECT_NE(cursor.error, nullptr) << length;
    EXPECT_TRUE(cursor.frames.empty() && cursor.steps.empty()) << length;
  }
}

// Cut short with the RIFF size told the truth, so the inner chunks meet the end.
TEST(AnimatedCursor, TruncationsInsideAnHonestRiffFail) {
  const std::vector<uint8_t> whole = our_cursor();
  // Starts behind the RIFF id, size and form type. Steps of 7 reach all four alignments (12, 19,
  // 26, 33), so cuts also fall inside words.
  for (size_t length = 12; length < whole.size(); length += 7) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
    // The RIFF size does not count its own id and size field, hence the 8.
    put_u32(cut, 4, static_cast<uint32_t>(length - 8));
    EXPECT_FALSE(read(cut).error == nullptr) << length;
  }
}

// One edit to a good file and the message it must lead to. The edits capture nothing, which is
// what lets a lambda convert to a plain function pointer.
struct Damage {
  const char* what;
  void (*edit)(std::vector<uint8_t>& f);
  const char* error;
};

TEST(AnimatedCursor, DamagedFilesFailWithTheirFault) {
  // The values are chosen so that the named fault is the one reported. Nine words of 36 form a
  // 36-byte header whose size field also reads 36, so only its being the second is wrong. An image
  // of 745 bytes overruns the frame, while 700 fits but is too short for the pixels. At 8 bits a
  // 32x32 image needs 1024 bytes for its pixels alone, more than the frame has.
  const Damage cases[] = {
      {"form type", [](auto& f) { f[11] = 'X'; }, "not a RIFF ACON file"},
      {"RIFF size past the end", [](auto& f) { put_u32(f, 4, get_u32(f, 4) + 2); },
       "RIFF size is larger than the file"},
      {"frame list size past the RIFF",
       [](auto& f) { put_u32(f, frame_list(f) + CHUNK_SIZE, get_u32(f, 4)); },
       "chunk is larger than its container"},
      {"icon size past the frame list", [](auto& f) { put_u32(f, icon(f, 23) + CHUNK_SIZE, 1000); },
       "chunk is larger than its container"},
      {"header size field", [](auto& f) { put_u32(f, anih(f) + ANIH_CB_SIZE, 40); },
       "header has a bad size"},
      {"header chunk too short",
       [](auto& f) {
         // Takes the last 4 of the 36 header bytes out and lowers both sizes to match, so the
         // chunks behind it still line up. With only the chunk size changed, those 4 bytes would
         // be read as the next chunk's id.
         size_t at = anih(f);
         put_u32(f, at + CHUNK_SIZE, 32);
         f.erase(f.begin() + static_cast<long>(at + 8 + 32),
                 f.begin() + static_cast<long>(at + 8 + 36));
         put_u32(f, 4, get_u32(f, 4) - 4);
       },
       "header chunk is truncated"},
      {"no frames", [](auto& f) { put_u32(f, anih(f) + ANIH_FRAMES, 0); },
       "cursor has no frames or no steps"},
      {"no steps", [](auto& f) { put_u32(f, anih(f) + ANIH_STEPS, 0); },
       "cursor has no frames or no steps"},
      {"too many frames", [](auto& f) { put_u32(f, anih(f) + ANIH_FRAMES, 257); },
       "cursor has too many frames or steps"},
      {"too many steps", [](auto& f) { put_u32(f, anih(f) + ANIH_STEPS, 0xFFFFFFFF); },
       "cursor has too many frames or steps"},
      {"header counts more frames than the list holds",
       [](auto& f) { put_u32(f, anih(f) + ANIH_FRAMES, 25); },
       "frame list holds fewer frames than the header says"},
      {"header counts fewer frames than the list holds",
       [](auto& f) { put_u32(f, anih(f) + ANIH_FRAMES, 23); },
       "frame list holds more frames than the header says"},
      {"steps differ from frames without a sequence",
       [](auto& f) { put_u32(f, anih(f) + ANIH_STEPS, 23); },
       "step count differs from the frame count without a sequence"},
      {"sequence flag without a sequence",
       [](auto& f) { put_u32(f, anih(f) + ANIH_FLAGS, AF_ICON | AF_SEQUENCE); },
       "header announces a sequence the file does not hold"},
      {"raw bitmap frames", [](auto& f) { put_u32(f, anih(f) + ANIH_FLAGS, 0); },
       "frames are raw bitmaps, not cursor images"},
      {"zero rate", [](auto& f) { put_u32(f, anih(f) + ANIH_RATE, 0); }, "display rate is zero"},
      {"second header", [](auto& f) { add_chunk(f, "anih", counting(9, 36, 0)); },
       "chunk appears twice"},
      {"no header", [](auto& f) { f[anih(f)] = 'x'; }, "file has no header chunk"},
      {"no frame list", [](auto& f) { f[frame_list(f) + 8] = 'x'; }, "file has no frame list"},
      {"list without a type", [](auto& f) { add_chunk(f, "LIST", {}, 2); }, "list has no type"},
      {"trailing bytes short of a chunk header",
       [](auto& f) {
         // An empty chunk is 8 bytes of id and size. Dropping 2 leaves 6, too few for a chunk
         // header, and the RIFF size drops by 2 so that it still fits the file.
         add_chunk(f, "junk", {});
         f.resize(f.size() - 2);
         put_u32(f, 4, get_u32(f, 4) - 2);
       },
       "chunk header is truncated"},
      {"frame is an icon, not a cursor", [](auto& f) { put_u16(f, icon(f, 5) + CUR_TYPE, 1); },
       "frame is not a cursor"},
      {"frame of another size", [](auto& f) { f[icon(f, 5) + CUR_WIDTH] = 16; },
       "cursor has no 32x32 image"},
      {"hot spot outside", [](auto& f) { put_u16(f, icon(f, 5) + CUR_HOT_X, 32); },
       "hot spot lies outside the image"},
      {"image offset past the frame", [](auto& f) { put_u32(f, icon(f, 5) + CUR_OFFSET, 800); },
       "cursor image lies outside the frame"},
      {"image size past the frame", [](auto& f) { put_u32(f, icon(f, 5) + CUR_BYTES, 745); },
       "cursor image lies outside the frame"},
      {"image size shorter than the image",
       [](auto& f) { put_u32(f, icon(f, 5) + CUR_BYTES, 700); },
       "image is shorter than its header says"},
      {"image header size", [](auto& f) { put_u32(f, icon(f, 5) + DIB_SIZE, 12); },
       "image header has a bad size"},
      {"image bit count", [](auto& f) { put_u16(f, icon(f, 5) + DIB_BITS, 2); },
       "image has an unsupported bit count"},
      {"wider pixels than the image holds", [](auto& f) { put_u16(f, icon(f, 5) + DIB_BITS, 8); },
       "image is shorter than its header says"},
  };
  for (const Damage& c : cases) {
    // Each case gets a fresh copy, so the edits do not add up.
    std::vector<uint8_t> bytes = our_cursor();
    c.edit(bytes);
    AnimatedCursor cursor;
    EXPECT_FALSE(read_animated_cursor(bytes.data(), bytes.size(), &cursor)) << c.what;
    EXPECT_STREQ(cursor.error, c.error) << c.what;
    EXPECT_TRUE(cursor.frames.empty() && cursor.steps.empty()) << c.what;
  }
}

TEST(AnimatedCursor, RateChunkGivesEachStepItsLength) {
  std::vector<uint8_t> bytes = our_cursor();
  // The lengths run from 1 to 24 and all differ, so a table read one entry off would show.
  add_chunk(bytes, "rate", counting(FRAMES, 1, 1));
  AnimatedCursor cursor = read(bytes);
  ASSERT_EQ(cursor.error, nullptr) << cursor.error;
  for (uint32_t i = 0; i < FRAMES; ++i) EXPECT_EQ(cursor.steps[i].jiffies, i + 1);
}

TEST(AnimatedCursor, SequenceChunkOrdersTheStepsAndMayRepeatFrames) {
  constexpr uint32_t STEPS = 30;
  std::vector<uint32_t> order;
  // Runs from (29 - 0) % 24 = 5 down to 0, then from 23 down to 0, so frames 0 to 5 come up twice.
  for (uint32_t i = 0; i < STEPS; ++i) order.push_back((STEPS - 1 - i) % FRAMES);
  std::vector<uint8_t> bytes = our_cursor();
  // The step count has to rise from 24 to 30 to match the two tables. The sequence flag stays
  // clear, and the sequence chunk is used all the same.
  put_u32(bytes, anih(bytes) + ANIH_STEPS, STEPS);
  add_chunk(bytes, "seq ", order);
  add_chunk(bytes, "rate", counting(STEPS, 2, 0));
  AnimatedCursor cursor = read(bytes);
  ASSERT_EQ(cursor.error, nullptr) << cursor.error;
  ASSERT_EQ(cursor.steps.size(), STEPS);
  for (uint32_t i = 0; i < STEPS; ++i) {
    EXPECT_EQ(cursor.steps[i].frame, order[i]) << i;
    EXPECT_EQ(cursor.steps[i].jiffies, 2u) << i;
  }
}

TEST(AnimatedCursor, BadStepTablesFail) {
  struct Table {
    const char* what;
    // Points to the whole five-character array, so *c.id keeps the length in its type instead of
    // decaying to a const char*.
    const char (*id)[5];
    std::vector<uint32_t> words;
    const char* error;
  };
  // Each table has a single fault: 23 words for 24 steps, a 0 in the first rate only, or a
  // sequence of 1 to 24 whose last entry is past frame 23.
  const Table cases[] = {
      {"short rate table", &"rate", counting(FRAMES - 1, 1, 0),
       "step table is shorter than the step count"},
      {"zero in the rate table", &"rate", counting(FRAMES, 0, 1), "display rate is zero"},
      {"short sequence", &"seq ", counting(FRAMES - 1, 0, 1),
       "step table is shorter than the step count"},
      {"sequence past the last frame", &"seq ", counting(FRAMES, 1, 1),
       "sequence names a frame the cursor does not have"},
  };
  for (const Table& c : cases) {
    std::vector<uint8_t> bytes = our_cursor();
    add_chunk(bytes, *c.id, c.words);
    EXPECT_STREQ(read(bytes).error, c.error) << c.what;
  }
}

TEST(AnimatedCursor, OddChunksArePaddedAndTheLastMayLackItsPad) {
  std::vector<uint8_t> bytes = our_cursor();
  add_chunk(bytes, "junk", {}, 3);  // three bytes and a pad byte
  add_chunk(bytes, "rate", counting(FRAMES, 5, 0));
  add_chunk(bytes, "tail", {}, 1);
  bytes.pop_back();  // the last pad byte
  // The last chunk now ends without its pad. Left as it was, the RIFF size would be one byte
  // larger than the file.
  put_u32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
  AnimatedCursor cursor = read(bytes);
  ASSERT_EQ(cursor.error, nullptr) << cursor.error;
  EXPECT_EQ(cursor.steps[0].jiffies, 5u) << "the rate chunk was found after the padded one";
}

// Steps of 1, 3 and 2 jiffies showing frames 0, 1, 0: 100 ms a round.
AnimatedCursor three_steps() {
  // Each step is a frame number and a length in jiffies. The frames stay empty, as the timing
  // works from the steps alone.
  AnimatedCursor cursor;
  cursor.steps = {{0, 1}, {1, 3}, {0, 2}};
  return cursor;
}

TEST(CursorAnimation, StepsChangeWhenTheirJiffiesHavePassed) {
  struct Moment {
    uint64_t ms;
    size_t step;
    bool changed;
    uint64_t next_ms;  // when the step then shown ends
  };
  // From a start at 1000 ms the steps begin at 16.7, 66.7 and 100 ms.
  const Moment moments[] = {
      {1000, 0, false, 1017}, {1016, 0, false, 1017}, {1017, 1, true, 1067},
      {1066, 1, false, 1067}, {1067, 2, true, 1100},  {1099, 2, false, 1100},
      {1100, 0, false, 1117}, {1117, 1, true, 1167},  {1150, 1, false, 1167},
      {1167, 2, true, 1200},
  };
  AnimatedCursor cursor = three_steps();
  CursorAnimation animation;
  cursor_animation_start(&animation, 1000);
  // The moments share one animation, so their order matters: 1117 reports a change only because
  // 1100 left it at step 0. Ends are rounded up to whole milliseconds. One jiffy after 1000 is
  // 1016.7, given as 1017, because at 1016 the old step is still showing.
  for (const Moment& m : moments) {
    EXPECT_EQ(cursor_animation_advance(cursor, &animation, m.ms), m.changed) << m.ms;
    EXPECT_EQ(animation.step, m.step) << m.ms;
    EXPECT_EQ(cursor_animation_next_ms(cursor, animation), m.next_ms) << m.ms;
  }
}

TEST(CursorAnimation, OneStepNeverChanges) {
  AnimatedCursor cursor;
  cursor.steps = {{0, 1}};
  CursorAnimation animation;
  cursor_animation_start(&animation, 0);
  EXPECT_FALSE(cursor_animation_advance(cursor, &animation, 1000));
  // With no other step to change to, the next time is the largest value the type can hold.
  EXPECT_EQ(cursor_animation_next_ms(cursor, animation), UINT64_MAX);
}

TEST(CursorAnimation, LongGapsKeepThePhaseOfTheRounds) {
  AnimatedCursor cursor = three_steps();
  CursorAnimation animation;
  cursor_animation_start(&animation, 0);
  // An hour of whole rounds, then 20 ms into the next: the second step.
  EXPECT_TRUE(cursor_animation_advance(cursor, &animation, 3600 * 1000 + 20));
  // 3600000 ms is 36000 rounds of 100 ms, and 20 lies between 16.7 and 66.7. This step therefore
  // still shows at 66 and has ended at 67.
  EXPECT_EQ(animation.step, 1u);
  EXPECT_FALSE(cursor_animation_advance(cursor, &animation, 3600 * 1000 + 66));
  EXPECT_TRUE(cursor_animation_advance(cursor, &animation, 3600 * 1000 + 67));
  EXPECT_EQ(animation.step, 2u);
}

TEST(CursorAnimation, OursTurnsOnceIn400Ms) {
  AnimatedCursor cursor = read(our_cursor());
  CursorAnimation animation;
  cursor_animation_start(&animation, 0);
  // Twelve jiffies are exactly 200 ms, and a step already counts as shown at the moment it begins.
  // 399 ms is 23.94 jiffies, still step 23, and 400 ms is 24, which wraps to step 0.
  cursor_animation_advance(cursor, &animation, 200);
  EXPECT_EQ(animation.step, 12u);
  cursor_animation_advance(cursor, &animation, 399);
  EXPECT_EQ(animation.step, 23u);
  cursor_animation_advance(cursor, &animation, 400);
  EXPECT_EQ(animation.step, 0u);
}

}  // namespace
