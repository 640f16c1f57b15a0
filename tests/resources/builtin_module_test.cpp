#include "resources/builtin_module.h"

#include <gtest/gtest.h>

#include <vector>

#include "module/song.h"
#include "tests/module/load_helpers.h"

namespace {

constexpr uint32_t MIN_CHANNELS = 4;
constexpr uint32_t MAX_TUNE_CHANNELS = 8;

// What the embedded tune promises to exercise, as the loader sees it.
struct Coverage {
  bool plain_8bit = false;
  bool plain_16bit = false;
  bool packed = false;
  bool forward_loop = false;
  bool pingpong_loop = false;
  bool sustained_looping_volume_envelope = false;
  bool panning_envelope = false;
};

Coverage coverage_of(const Song& song) {
  Coverage c;
  for (uint32_t i = 0; i < song.instrument_count; ++i) {
    const Instrument& instrument = song.instruments[i];
    constexpr uint8_t SUSTAIN_AND_LOOP = ENVELOPE_ON | ENVELOPE_SUSTAIN | ENVELOPE_LOOP;
    c.sustained_looping_volume_envelope |=
        (instrument.volume_type & SUSTAIN_AND_LOOP) == SUSTAIN_AND_LOOP;
    c.panning_envelope |= (instrument.panning_type & ENVELOPE_ON) != 0;
    for (const Sample* sample : instrument.samples) {
      if (sample == nullptr || sample->length == 0) continue;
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

TEST(BuiltinModule, LoadsWithEverySampleKindLoopAndEnvelope) {
  LoadedModule module(std::vector<uint8_t>(BUILTIN_MODULE, BUILTIN_MODULE + BUILTIN_MODULE_SIZE));
  ASSERT_NE(module.status, 0u) << module.error.text;
  EXPECT_EQ(check_records(module.song), "");
  EXPECT_GE(module.song.channel_count, MIN_CHANNELS);
  EXPECT_LE(module.song.channel_count, MAX_TUNE_CHANNELS);
  EXPECT_LT(module.song.restart_position, module.song.song_length);

  Coverage c = coverage_of(module.song);
  EXPECT_TRUE(c.plain_8bit);
  EXPECT_TRUE(c.plain_16bit);
  EXPECT_TRUE(c.packed);
  EXPECT_TRUE(c.forward_loop);
  EXPECT_TRUE(c.pingpong_loop);
  EXPECT_TRUE(c.sustained_looping_volume_envelope);
  EXPECT_TRUE(c.panning_envelope);
}

}  // namespace
