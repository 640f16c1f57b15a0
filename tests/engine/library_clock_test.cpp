// The public player's row events against the song clock itself: every corpus module's rows,
// once through, start where the clock's due ticks at tick 0 fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/play.h"
#include "engine/public_records.h"
#include "engine/song_clock.h"
#include "tests/engine/library_fixture.h"

namespace {

// Equality is memberwise, so one ASSERT_EQ on two of these checks frame, order and row together.
struct RowStart {
  uint64_t frame;
  int32_t order;
  int32_t row;
  bool operator==(const RowStart&) const = default;
};

// Row starts before `end` frames, from the clock's ticks (run without mixing).
std::vector<RowStart> clock_rows(const vantorell_module& module, uint64_t end) {
  auto sequencer = std::make_unique<Sequencer>();
  sequencer->song = song_of(module.loaded);
  start_sequencer(*sequencer);
  Song& song = sequencer->song;
  std::vector<RowStart> rows;
  for (uint64_t frame = 0; frame < end;) {
    // Read before the tick runs, because running it moves the clock on; order and row are read
    // afterwards, once the tick has settled them.
    const bool row_start = song.tick == 0;
    if (!run_due_tick(*sequencer, false)) break;
    if (row_start) rows.push_back({frame, song.order, song.row});
    // The tick length is read after the tick, so a tempo set on it counts at once. The floor of 1
    // keeps the loop moving if the length is 0.
    frame += std::max(song.frames_per_tick, uint32_t{1});
  }
  return rows;
}

std::vector<RowStart> event_rows(const vantorell::Module& module) {
  vantorell::Player player(module);
  std::vector<int16_t> buffer(2 * 3000);
  std::vector<RowStart> rows;
  uint64_t at = 0;
  // An event's frame counts from the start of its own block, so the frames of earlier blocks are
  // added. With rows of 5760 frames, the second row comes in the second block as 2760, and 3000 +
  // 2760 = 5760. The poll loop must empty the queue before at moves on, or leftover events would
  // get the wrong offset.
  for (uint32_t n; (n = player.render(buffer.data(), 3000)) > 0; at += n) {
    vantorell_event events[256];
    while (uint32_t k = player.poll_events(events, 256))
      for (uint32_t i = 0; i < k; ++i)
        if (events[i].kind == VANTORELL_EVENT_ROW)
          rows.push_back({at + events[i].frame, events[i].order, events[i].row});
  }
  return rows;
}

TEST(LibraryClock, RowEventsFallWhereTheSongClockStartsRows) {
  const std::vector<std::string> files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus folder in VANTORELL_CORPUS";
  for (const std::string& file : files) {
    const vantorell::Module module = vantorell::Module::from_file(file.c_str());
    ASSERT_TRUE(module) << file;
    const std::vector<RowStart> events = event_rows(module);
    const std::vector<RowStart> clock = clock_rows(*module.get(), module.length().frames);
    ASSERT_EQ(events.size(), clock.size()) << file;
    for (size_t i = 0; i < events.size(); ++i)
      ASSERT_EQ(events[i], clock[i]) << file << ", row start " << i;
  }
}

}  // namespace
