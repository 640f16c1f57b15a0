// Where the player stands: seeking by time and by row, events at the frames rows start,
// position readings, and channel mute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <tuple>

#include "tests/engine/library_fixture.h"
#include "tests/support/module_builders.h"

namespace {

constexpr uint32_t CHUNK = 2048;
constexpr uint32_t COMPARED_FRAMES = 4096;  // rendered after each seek and compared
constexpr int SEEKS_PER_MODULE = 20;

struct Event {
  int32_t kind;
  uint64_t frame;  // from the song's start
  int32_t order;
  int32_t row;
};

// Renders the whole song once in chunks of `chunk`, collecting every event.
std::vector<Event> all_events(vantorell::Player& player, uint32_t chunk,
                              std::vector<int16_t>* frames = nullptr) {
  std::vector<Event> events;
  std::vector<int16_t> buffer(2 * size_t{chunk});
  uint64_t at = 0;
  for (;;) {
    const uint32_t n = player.render(buffer.data(), chunk);
    vantorell_event got[64];
    while (uint32_t k = player.poll_events(got, 64))
      for (uint32_t i = 0; i < k; ++i)
        events.push_back({got[i].kind, at + got[i].frame, got[i].order, got[i].row});
    if (frames) frames->insert(frames->end(), buffer.begin(), buffer.begin() + 2 * size_t{n});
    at += n;
    if (n < chunk) return events;
  }
}

class CorpusModules : public testing::Test {
 protected:
  void SetUp() override {
    files_ = corpus_files();
    if (files_.empty()) GTEST_SKIP() << "no corpus folder in VANTORELL_CORPUS";
  }
  std::vector<std::string> files_;
};

TEST_F(CorpusModules, ASeekToATimeRendersWhatPlayingThereRenders) {
  std::mt19937_64 random(17);
  for (const std::string& file : files_) {
    const vantorell::Module module = vantorell::Module::from_file(file.c_str());
    ASSERT_TRUE(module) << file << ": " << vantorell::last_load_error();
    vantorell::Player reference_player(module);
    const std::vector<int16_t> reference = render_all(reference_player, 8192);
    const uint64_t length = reference.size() / 2;
    // In song order, each seek moves on from the last; then back to the first, from the start.
    std::vector<uint64_t> frames;
    for (int s = 0; s < SEEKS_PER_MODULE; ++s) frames.push_back(random() % length);
    std::sort(frames.begin(), frames.end());
    frames.push_back(frames.front());
    vantorell::Player player(module);
    for (const uint64_t frame : frames) {
      ASSERT_EQ(player.seek_frame(frame), VANTORELL_OK);
      EXPECT_EQ(player.position().frame, frame);
      std::vector<int16_t> got(2 * COMPARED_FRAMES);
      const uint32_t n = player.render(got.data(), COMPARED_FRAMES);
      ASSERT_EQ(n, std::min<uint64_t>(COMPARED_FRAMES, length - frame)) << file;
      EXPECT_TRUE(std::equal(got.begin(), got.begin() + 2 * n, reference.begin() + 2 * frame))
          << file << " after a seek to frame " << frame;
    }
  }
}

TEST_F(CorpusModules, ASeekToARowStartsWhereItsRowEventDoes) {
  for (const std::string& file : files_) {
    const vantorell::Module module = vantorell::Module::from_file(file.c_str());
    ASSERT_TRUE(module) << file;
    vantorell::Player reference_player(module);
    std::vector<int16_t> reference;
    const std::vector<Event> events = all_events(reference_player, CHUNK, &reference);
    // A few row starts spread over the song, each the first time its row plays.
    std::vector<Event> rows;
    for (const Event& e : events)
      if (e.kind == VANTORELL_EVENT_ROW) rows.push_back(e);
    ASSERT_FALSE(rows.empty()) << file;
    vantorell::Player player(module);
    for (size_t i = 0; i < rows.size(); i += rows.size() / 5 + 1) {
      const Event& row = rows[i];
      bool first = true;
      for (size_t j = 0; j < i; ++j)
        first &= !(rows[j].order == row.order && rows[j].row == row.row);
      if (!first) continue;
      ASSERT_EQ(player.seek_row(row.order, row.row), VANTORELL_OK) << file;
      EXPECT_EQ(player.position().frame, row.frame) << file;
      std::vector<int16_t> got(2 * COMPARED_FRAMES);
      const uint32_t n = player.render(got.data(), COMPARED_FRAMES);
      EXPECT_TRUE(std::equal(got.begin(), got.begin() + 2 * n, reference.begin() + 2 * row.frame))
          << file << " order " << row.order << " row " << row.row;
      EXPECT_EQ(player.position().order, row.order) << file;
    }
  }
}

TEST(LibraryPosition, ARowTheSongNeverPlaysCannotBeSoughtTo) {
  const vantorell::Module module = module_from(module_of_patterns({4, 4}, {0}));
  vantorell::Player player(module);
  EXPECT_EQ(player.seek_row(1, 0), VANTORELL_ERROR_POSITION);
  EXPECT_EQ(player.seek_row(0, 4), VANTORELL_ERROR_POSITION);
  EXPECT_STREQ(player.error(), "the song never plays that row");
  EXPECT_EQ(player.seek_row(0, 3), VANTORELL_OK);
  EXPECT_EQ(player.position().frame, 3 * 6 * 960u);
}

// Row starts as the song clock has them: every row speed + delay ticks of frames_per_tick.
TEST(LibraryEvents, RowsStartAtTheSongClocksFramesWithLoopsAndTheEnd) {
  // Two patterns; F02 on the first row sets speed 2, B00 on the second's row 1 jumps back.
  XmModule xm = module_of_patterns({4, 3}, {0, 1}, 3, 150);
  xm.patterns[0].at(0, 0) = {0, 0, 0, 0xF, 0x02};
  xm.patterns[1].at(1, 0) = {0, 0, 0, 0xB, 0x00};
  const vantorell::Module module = module_from(xm);
  ASSERT_TRUE(module);
  vantorell::Player player(module);
  player.set_repeats(1);
  const std::vector<Event> events = all_events(player, 1000);
  const uint64_t tick = 48000 * 5 / 2 / 150;  // 800 frames
  const uint64_t row = 2 * tick;              // speed 2 throughout
  // Once: order 0 rows 0..3, order 1 rows 0..1, then back to order 0 row 0 (the length ends).
  // One repeat plays the same 6 rows again.
  std::vector<Event> expected;
  uint64_t at = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int r = 0; r < 4; ++r, at += row) {
      if (pass == 1 && r == 0) expected.push_back({VANTORELL_EVENT_LOOP, at, 0, 0});
      expected.push_back({VANTORELL_EVENT_ROW, at, 0, r});
    }
    for (int r = 0; r < 2; ++r, at += row) expected.push_back({VANTORELL_EVENT_ROW, at, 1, r});
  }
  expected.push_back({VANTORELL_EVENT_END, at, 1, 1});
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(events[i].frame, expected[i].frame) << i;
    EXPECT_EQ(events[i].order, expected[i].order) << i;
    EXPECT_EQ(events[i].row, expected[i].row) << i;
  }
}

TEST(LibraryEvents, ChunkingMovesNoEvent) {
  const vantorell::Module module = module_from(sounding_song(16, 3));
  vantorell::Player whole(module);
  const std::vector<Event> reference = all_events(whole, 1 << 20);
  for (uint32_t chunk : {1u, 100u, 1024u, 5000u}) {
    vantorell::Player player(module);
    const std::vector<Event> events = all_events(player, chunk);
    ASSERT_EQ(events.size(), reference.size()) << chunk;
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].frame, reference[i].frame) << chunk << " event " << i;
      EXPECT_EQ(events[i].kind, reference[i].kind) << chunk << " event " << i;
    }
  }
}

TEST(LibraryPosition, PositionFollowsTheFramesHandedOut) {
  const vantorell::Module module = module_from(module_of_patterns({8}, {0}, 4, 125));
  vantorell::Player player(module);
  vantorell_position p = player.position();
  EXPECT_EQ(p.frame, 0u);
  EXPECT_EQ(p.row, 0);
  std::vector<int16_t> buffer(2 * 960 * 9);
  player.render(buffer.data(), 960 * 9);  // nine ticks of four a row: row 2, tick 0
  p = player.position();
  EXPECT_EQ(p.frame, 960u * 9);
  EXPECT_EQ(p.ms, 180u);
  EXPECT_EQ(p.order, 0);
  EXPECT_EQ(p.row, 2);
  EXPECT_EQ(p.tick, 0);
  player.render(buffer.data(), 1);  // the first frame of tick 1
  EXPECT_EQ(player.position().tick, 1);
  player.render(buffer.data(), 959);
  EXPECT_EQ(player.position().tick, 1);
  player.render(buffer.data(), 1);
  EXPECT_EQ(player.position().tick, 2);
}

TEST(LibraryMute, AMutedChannelFallsSilentWithoutMovingTheSong) {
  // Two channels, the note on channel 0 only.
  XmModule xm = sounding_song(16, 6);
  xm.channels = 2;
  const vantorell::Module module = module_from(xm);
  ASSERT_TRUE(module);
  vantorell::Player plain(module);
  const std::vector<int16_t> reference = render_all(plain, 4096);

  vantorell::Player quiet_partner(module);
  ASSERT_EQ(quiet_partner.mute(1, true), VANTORELL_OK);
  EXPECT_EQ(render_all(quiet_partner, 4096), reference) << "muting a silent channel";

  vantorell::Player muted(module);
  ASSERT_EQ(muted.mute(0, true), VANTORELL_OK);
  const std::vector<int16_t> silent = render_all(muted, 4096);
  ASSERT_EQ(silent.size(), reference.size());
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](int16_t s) { return s == 0; }));

  EXPECT_EQ(muted.mute(2, true), VANTORELL_ERROR_ARGUMENT);
  EXPECT_STREQ(muted.error(), "no such channel");
}

TEST(LibraryMute, UnmutingBringsTheChannelBack) {
  const vantorell::Module module = module_from(sounding_song(16, 6));
  vantorell::Player player(module);
  player.mute(0, true);
  std::vector<int16_t> buffer(2 * 4800);
  player.render(buffer.data(), 4800);
  player.mute(0, false);
  player.render(buffer.data(), 4800);
  // Past the ramp back in, the square wave sounds at full level again.
  const auto loudest = *std::max_element(buffer.begin() + 2 * 200, buffer.end());
  EXPECT_GT(loudest, 3000);
}

// Songs whose later passes last another time than the first, and one with a pattern loop:
// N repeats end at the (N+1)-th return to the loop point, each return is one LOOP event, and
// no pattern loop is one.
struct PassCase {
  const char* name;
  XmModule xm;
  uint64_t once;     // frames played once through
  uint64_t repeat;   // frames each later pass lasts
  int32_t loop_row;  // of order loop_order, where every pass starts again
  int32_t loop_order;
};

XmModule with_cells(XmModule xm, std::vector<std::tuple<size_t, int32_t, uint8_t, uint8_t>> cells) {
  for (const auto& [pattern, row, effect, parameter] : cells)
    xm.patterns[pattern].at(row, 0) = {0, 0, 0, effect, parameter};
  return xm;
}

TEST(LibraryEvents, RepeatsEndAtTheReturnsThePlayMakes) {
  constexpr uint64_t TICK = 960;       // 125 BPM
  constexpr uint64_t FAST_TICK = 480;  // 250 BPM
  const PassCase cases[] = {
      // F03 on row 2, B00 on row 3: the first pass plays two rows at 6, later ones all at 3.
      {"a speed set inside the loop",
       with_cells(module_of_patterns({4}, {0}), {{0, 2, 0xF, 0x03}, {0, 3, 0xB, 0x00}}),
       (12 + 6) * TICK, 12 * TICK, 0, 0},
      // FFA on row 2: the tempo doubles and stays doubled after the jump back.
      {"a tempo set inside the loop",
       with_cells(module_of_patterns({4}, {0}), {{0, 2, 0xF, 0xFA}, {0, 3, 0xB, 0x00}}),
       12 * TICK + 12 * FAST_TICK, 24 * FAST_TICK, 0, 0},
      // Ends by itself and restarts at order 1 with the speed its last row set.
      {"a restart with the speed the end left",
       [] {
         XmModule xm = with_cells(module_of_patterns({4, 2}, {0, 1}), {{1, 1, 0xF, 0x03}});
         xm.restart = 1;
         return xm;
       }(),
       (24 + 6 + 3) * TICK, 6 * TICK, 0, 1},
      // E60 on row 0, E61 on row 1: rows 0, 1, 0, 1, 2, 3 each pass, the pattern loop no return.
      {"a pattern loop inside the song",
       with_cells(module_of_patterns({4}, {0}), {{0, 0, 0xE, 0x60}, {0, 1, 0xE, 0x61}}), 36 * TICK,
       36 * TICK, 0, 0},
  };
  for (const PassCase& c : cases) {
    const vantorell::Module module = module_from(c.xm);
    ASSERT_TRUE(module) << c.name << ": " << module.error();
    EXPECT_EQ(module.length().frames, c.once) << c.name;
    for (int32_t repeats : {0, 1, 3}) {
      vantorell::Player player(module);
      ASSERT_EQ(player.set_repeats(repeats), VANTORELL_OK);
      // Known before the first frame, though the passes differ from the first.
      EXPECT_EQ(player.end_frame(), c.once + uint64_t(repeats) * c.repeat) << c.name;
      const std::vector<Event> events = all_events(player, 1000);
      ASSERT_FALSE(events.empty());
      const Event& end = events.back();
      EXPECT_EQ(end.kind, VANTORELL_EVENT_END) << c.name;
      EXPECT_EQ(end.frame, c.once + uint64_t(repeats) * c.repeat) << c.name << ", " << repeats;
      std::vector<uint64_t> loops;
      for (const Event& e : events) {
        if (e.kind != VANTORELL_EVENT_LOOP) continue;
        loops.push_back(e.frame);
        EXPECT_EQ(e.order, c.loop_order) << c.name;
        EXPECT_EQ(e.row, c.loop_row) << c.name;
      }
      ASSERT_EQ(loops.size(), size_t(repeats)) << c.name << ", " << repeats;
      for (size_t k = 0; k < loops.size(); ++k)
        EXPECT_EQ(loops[k], c.once + k * c.repeat) << c.name << ", return " << k + 1;
      EXPECT_EQ(player.position().repeat, uint32_t(repeats)) << c.name;
      EXPECT_TRUE(player.position().ended) << c.name;
    }
  }
}

// Every corpus song comes back to its loop point: one repeat ends, after one LOOP event.
TEST(LibraryEvents, EveryCorpusSongEndsAfterOneRepeat) {
  for (const std::string& file : corpus_files()) {
    const vantorell::Module module = vantorell::Module::from_file(file.c_str());
    ASSERT_TRUE(module) << file;
    const vantorell_length length = module.length();
    vantorell::Player player(module);
    player.set_repeats(1);
    const uint64_t limit = 4 * length.frames + 48000;
    uint64_t frames = 0;
    uint32_t loops = 0;
    std::vector<int16_t> buffer(2 * 8192);
    while (frames < limit) {
      const uint32_t n = player.render(buffer.data(), 8192);
      vantorell_event events[64];
      while (uint32_t k = player.poll_events(events, 64))
        for (uint32_t i = 0; i < k; ++i) loops += events[i].kind == VANTORELL_EVENT_LOOP;
      frames += n;
      if (n < 8192) break;
    }
    EXPECT_TRUE(player.position().ended) << file;
    EXPECT_EQ(loops, length.capped ? 0u : 1u) << file;
    if (!length.capped) {
      EXPECT_GT(frames, length.frames) << file << ": the repeat played";
    }
  }
}

}  // namespace
