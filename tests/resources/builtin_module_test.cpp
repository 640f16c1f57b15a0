/*
 * Checks that the tune embedded in the program loads and uses a broad range of module features.
 * The fixture loads the embedded bytes, and two helpers walk the resulting song: one gathers the
 * kinds of samples, loops and envelopes, the other the effects in the patterns that are played.
 * The last test also opens the same bytes through the public vantorell::Module to measure how long
 * the tune plays. Each test first asserts that loading succeeded, since the rest reads the loaded
 * song.
 */
#include "resources/builtin_module.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "module/effect_numbers.h"
#include "module/song.h"
#include "platform/wave_out.h"
#include "tests/module/load_helpers.h"
#include "vantorell/vantorell.hpp"

namespace {

constexpr uint32_t MIN_CHANNELS = 4;
constexpr uint32_t MAX_TUNE_CHANNELS = 8;
constexpr uint64_t MIN_SECONDS = 60, MAX_SECONDS = 180;

// What the embedded tune promises to exercise, as the loader sees it.
struct Coverage {
  bool plain_8bit = false;
  bool plain_16bit = false;
  bool packed = false;
  bool forward_loop = false;
  bool pingpong_loop = false;
  bool sustained_volume_envelope = false;
  bool sustained_looping_volume_envelope = false;
  bool panning_envelope = false;
};

// Flags are only ever switched on, so one matching instrument or sample anywhere in the song is
// enough.
Coverage coverage_of(const Module& song) {
  Coverage c;
  for (uint32_t i = 0; i < song.instrument_count; ++i) {
    const Instrument& instrument = song.instruments[i];
    constexpr uint8_t SUSTAIN = ENVELOPE_ON | ENVELOPE_SUSTAIN;
    constexpr uint8_t SUSTAIN_AND_LOOP = SUSTAIN | ENVELOPE_LOOP;
    // The mask includes the loop bit, so an envelope with both sustain and loop fails this
    // comparison and counts only for the next flag.
    c.sustained_volume_envelope |= (instrument.volume_type & SUSTAIN_AND_LOOP) == SUSTAIN;
    c.sustained_looping_volume_envelope |=
        (instrument.volume_type & SUSTAIN_AND_LOOP) == SUSTAIN_AND_LOOP;
    c.panning_envelope |= (instrument.panning_type & ENVELOPE_ON) != 0;
    for (const Sample* sample : instrument.samples) {
      // A slot with no sample or no data proves nothing about playback, so it sets no flag.
      if (sample == nullptr || sample->length == 0) continue;
      // Packed samples count as neither plain kind, whatever their is_16bit says, but their loops
      // still count below.
      bool is_packed = sample->packing == PACKING_ADPCM;
      c.packed |= is_packed;
      c.plain_8bit |= !is_packed && !sample->is_16bit;
      c.plain_16bit |= !is_packed && sample->is_16bit;
      c.forward_loop |= sample->loop_type == LOOP_FORWARD;
      c.pingpong_loop |= sample->loop_type == LOOP_PINGPONG;
    }
  }
  return c;
}

// An effect as the tune uses it: its number, and for E the command in the parameter's high
// nibble (0 for the others).
struct EffectUse {
  uint8_t effect;
  uint8_t command;
  // std::set needs an ordering; the default one compares effect first, then command.
  auto operator<=>(const EffectUse&) const = default;
};

std::set<EffectUse> effects_in_song(const Module& song) {
  std::set<EffectUse> used;
  for (uint32_t order = 0; order < song.song_length; ++order) {
    // Going through the order table leaves out patterns that are never played. A pattern listed
    // twice is walked twice, and the set drops the repeats.
    const Pattern& pattern = song.patterns[song.order_table[order]];
    // Cells are numbered row by row across the channels: 64 rows of 8 channels give 0 to 511.
    for (uint32_t i = 0; i < uint32_t{pattern.row_count} * song.channel_count; ++i) {
      const Cell& cell = pattern_cell(pattern, i);
      if (cell.effect == EFFECT_ARPEGGIO && cell.parameter == 0) continue;  // no effect at all
      // Parameter 0xD3 gives command 0xD; the low nibble is the command's own value and is
      // dropped.
      uint8_t command = cell.effect == EFFECT_EXTENDED ? cell.parameter >> 4 : 0;
      used.insert({cell.effect, command});
    }
  }
  return used;
}

class BuiltinModule : public testing::Test {
 protected:
  // googletest builds a new fixture for each test, so each one loads its own copy.
  LoadedModule module{std::vector<uint8_t>(BUILTIN_MODULE, BUILTIN_MODULE + BUILTIN_MODULE_SIZE)};
};

TEST_F(BuiltinModule, LoadsWithEverySampleKindLoopAndEnvelope) {
  // A status of 0 means the load failed, and the message then carries the loader's own text.
  ASSERT_NE(module.status, 0u) << module.error.text;
  EXPECT_EQ(check_records(module.song), "");
  EXPECT_GE(module.song.channel_count, MIN_CHANNELS);
  EXPECT_LE(module.song.channel_count, MAX_TUNE_CHANNELS);

  Coverage c = coverage_of(module.song);
  EXPECT_TRUE(c.plain_8bit);
  EXPECT_TRUE(c.plain_16bit);
  EXPECT_TRUE(c.packed);
  EXPECT_TRUE(c.forward_loop);
  EXPECT_TRUE(c.pingpong_loop);
  EXPECT_TRUE(c.sustained_volume_envelope);
  EXPECT_TRUE(c.sustained_looping_volume_envelope);
  EXPECT_TRUE(c.panning_envelope);
}

TEST_F(BuiltinModule, UsesTheEffectsOfASmallTrackerTune) {
  ASSERT_NE(module.status, 0u) << module.error.text;
  const std::set<EffectUse> used = effects_in_song(module.song);
  const struct {
    const char* what;
    EffectUse use;
  } expected[] = {
      {"arpeggio", {EFFECT_ARPEGGIO, 0}},
      {"portamento up", {EFFECT_PORTAMENTO_UP, 0}},
      {"portamento down", {EFFECT_PORTAMENTO_DOWN, 0}},
      {"tone portamento", {EFFECT_TONE_PORTAMENTO, 0}},
      {"vibrato", {EFFECT_VIBRATO, 0}},
      {"volume slide", {EFFECT_VOLUME_SLIDE, 0}},
      {"multi retrigger", {EFFECT_MULTI_RETRIGGER, 0}},
      {"note delay", {EFFECT_EXTENDED, EXTENDED_NOTE_DELAY}},
      {"position jump", {EFFECT_POSITION_JUMP, 0}},
  };
  // Effects beyond the list are allowed; only a missing one fails, under its readable name.
  for (const auto& e : expected) EXPECT_TRUE(used.contains(e.use)) << e.what;
}

// The song plays one to three minutes, then jumps back from its last row to its restart
// position, so players that loop either way go on at the same place.
TEST_F(BuiltinModule, LastsOneToThreeMinutesAndLoopsToItsRestartPosition) {
  ASSERT_NE(module.status, 0u) << module.error.text;
  const Module& song = module.song;
  const vantorell::Module playable =
      vantorell::Module::from_memory(BUILTIN_MODULE, BUILTIN_MODULE_SIZE);
  const vantorell_length duration = playable.length();
  EXPECT_TRUE(duration.loops);
  EXPECT_FALSE(duration.capped);
  // Length is counted in frames, so the limits in seconds are multiplied by the output rate. Both
  // limits are themselves allowed.
  EXPECT_GE(duration.frames, MIN_SECONDS * OUTPUT_RATE);
  EXPECT_LE(duration.frames, MAX_SECONDS * OUTPUT_RATE);

  // The restart position is an index into the order table, so it must lie below song_length.
  ASSERT_LT(song.restart_position, song.song_length);
  EXPECT_GT(song.restart_position, 0u) << "the intro plays once";
  // The pattern played last, which need not be the one with the highest number.
  const Pattern& last = song.patterns[song.order_table[song.song_length - 1]];
  // Index of the last row's first cell: 64 rows of 4 channels give 63 * 4 = 252, and the loop
  // checks 252 to 255.
  const uint32_t last_row = (last.row_count - 1u) * song.channel_count;
  bool jumps_to_restart = false;
  // The jump may sit in any channel of that row.
  for (uint32_t c = 0; c < song.channel_count; ++c) {
    const Cell& cell = pattern_cell(last, last_row + c);
    jumps_to_restart |=
        cell.effect == EFFECT_POSITION_JUMP && cell.parameter == song.restart_position;
  }
  EXPECT_TRUE(jumps_to_restart);
}

}  // namespace
