#include "sequencer/voice_update.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "sequencer/auto_vibrato.h"
#include "sequencer/sequencer.h"

namespace {

constexpr uint32_t CHANNEL = 3;
constexpr uint32_t PARTNER = CHANNEL + 32;

// Channel 3 of a fresh sequencer on its first voice, at full volume everywhere; two samples
// to tell note starts apart.
class VoiceUpdate : public testing::Test {
 protected:
  void SetUp() override {
    for (uint32_t i = 0; i < VOICE_COUNT; ++i) sequencer.voices[i].index = i;
    sequencer.song.global_volume = 64;
    sequencer.song.module = &module;
    module.flags = LINEAR_FREQUENCIES;
    channel.voice = &sequencer.voices[CHANNEL];
    channel.volume = 64;
    channel.volume_envelope_value = 64;
    channel.fadeout_volume = 65536;
    channel.panning = 128;
    channel.panning_envelope_value = 32;
    channel.period = 4608;
    first.length = 1000;
    second.length = 2000;
  }

  void update(uint8_t flags, const Sample& sample) {
    channel.flags = flags;
    channel.period_offset = 0;
    update_voice(sequencer.song, channel, sample, instrument);
  }

  Voice& voice(uint32_t index) { return sequencer.voices[index]; }

  Module module{};
  Sequencer sequencer{};
  Channel& channel = sequencer.channels[CHANNEL];
  Instrument instrument{};
  Sample first{};
  Sample second{};
};

TEST_F(VoiceUpdate, FullVolumeGivesVolume128AndTargets64And63) {
  voice(CHANNEL).panning = 128;
  update(UPDATE_VOLUME, first);
  EXPECT_EQ(voice(CHANNEL).volume, 128);  // 127.5 rounds to even
  EXPECT_EQ(voice(CHANNEL).right_target, 64);
  EXPECT_EQ(voice(CHANNEL).left_target, 63);
}

// The panning step sees the volume just computed, so both targets follow in one update.
TEST_F(VoiceUpdate, VolumeAndPanningInOneUpdate) {
  channel.panning_envelope_value = 64;
  update(UPDATE_VOLUME | UPDATE_PANNING, first);
  EXPECT_EQ(voice(CHANNEL).panning, 255);
  EXPECT_EQ(voice(CHANNEL).right_target, 128);
  EXPECT_EQ(voice(CHANNEL).left_target, 0);
}

// Slides and hostile files can leave any period; with the auto-vibrato adding on top the
// step still lands between 100 Hz and just below 256 frames per output frame.
TEST_F(VoiceUpdate, ExtremePeriodsKeepTheStepInRange) {
  instrument.vibrato_type = 1;
  instrument.vibrato_depth = 255;
  for (uint16_t flags : {uint16_t{0}, LINEAR_FREQUENCIES}) {
    module.flags = flags;
    for (int32_t period : {INT32_MIN, -1, 1, INT32_MAX}) {
      for (int32_t offset : {INT32_MIN, 0, INT32_MAX}) {
        channel.period = period;
        channel.flags = 0;
        channel.period_offset = offset;
        update_voice(sequencer.song, channel, first, instrument);
        EXPECT_LT(voice(CHANNEL).step, uint64_t{256} << 32) << period << " " << offset;
        EXPECT_GE(voice(CHANNEL).step, (uint64_t{100} << 32) / 48000) << period << " " << offset;
      }
    }
  }
}

struct VolumeCase {
  int32_t volume;
  int32_t volume_offset;
  int32_t envelope;
  int32_t fadeout;
  int32_t global_volume;
  int32_t stored_volume;  // the channel's volume after the clamp
  int32_t voice_volume;
};

constexpr std::array<VolumeCase, 7> VOLUME_CASES{{
    {32, 0, 64, 65536, 64, 32, 64},  // 63.75
    {64, 0, 32, 32768, 64, 64, 32},  // 31.875
    {64, 0, 64, 65536, 0, 64, 0},
    {90, 0, 64, 65536, 64, 64, 128},  // clamped before use, and stored back
    {-7, 0, 64, 65536, 64, 0, 0},
    {-7, 10, 64, 65536, 64, 0, 20},     // the offset joins the clamped volume
    {64, -80, 64, 65536, 64, 64, -32},  // and the sum is not clamped again
}};

class FinalVolume : public VoiceUpdate, public testing::WithParamInterface<VolumeCase> {};

TEST_P(FinalVolume, MultipliesEveryFactor) {
  const VolumeCase& c = GetParam();
  channel.volume = c.volume;
  channel.volume_envelope_value = c.envelope;
  channel.fadeout_volume = c.fadeout;
  sequencer.song.global_volume = c.global_volume;
  channel.flags = UPDATE_VOLUME;
  channel.volume_offset = c.volume_offset;
  update_voice(sequencer.song, channel, first, instrument);
  EXPECT_EQ(channel.volume, c.stored_volume);
  EXPECT_EQ(voice(CHANNEL).volume, c.voice_volume);
}

INSTANTIATE_TEST_SUITE_P(Factors, FinalVolume, testing::ValuesIn(VOLUME_CASES));

struct PanningCase {
  int32_t panning;
  int32_t envelope;
  int32_t voice_panning;
};

constexpr std::array<PanningCase, 9> PANNING_CASES{{
    {0, 64, 0},  // the extremes do not move
    {255, 0, 255},
    {128, 64, 255},
    {128, 0, 0},
    {128, 32, 128},
    {64, 64, 128},   // factor (128 - 64) >> 5 = 2
    {200, 0, 168},   // factor 1
    {20, 64, 20},    // factor 0 near the side
    {300, 40, 255},  // a slide past the side is clamped here
}};

class PanningEnvelope : public VoiceUpdate, public testing::WithParamInterface<PanningCase> {};

TEST_P(PanningEnvelope, MovesMostAtTheCentre) {
  channel.panning = GetParam().panning;
  channel.panning_envelope_value = GetParam().envelope;
  voice(CHANNEL).volume = 100;
  update(UPDATE_PANNING, first);
  const int32_t q = GetParam().voice_panning;
  EXPECT_EQ(voice(CHANNEL).panning, q);
  EXPECT_EQ(voice(CHANNEL).right_target, 100 * q / 255);
  EXPECT_EQ(voice(CHANNEL).left_target, 100 * (255 - q) / 255);
}

INSTANTIATE_TEST_SUITE_P(Positions, PanningEnvelope, testing::ValuesIn(PANNING_CASES));

TEST_F(VoiceUpdate, FirstNoteStaysOnAnIdleVoiceAndTakesItsPendingOffset) {
  voice(CHANNEL).start_offset = 500;
  voice(CHANNEL).ramp_remaining = 7;
  voice(CHANNEL).right_level = 40;
  update(START_NOTE | UPDATE_VOLUME, first);
  const Voice& v = voice(CHANNEL);
  EXPECT_EQ(channel.voice, &v);
  EXPECT_EQ(v.sample, &first);
  EXPECT_EQ(v.position, 500u);
  EXPECT_EQ(v.start_offset, 0u);
  EXPECT_EQ(v.ramp_remaining, 0);
  EXPECT_EQ(v.right_level, 0);
  EXPECT_EQ(voice(PARTNER).sample, nullptr);
}

TEST_F(VoiceUpdate, NoteStartsAlternateAndHandTheOldNoteOver) {
  voice(CHANNEL).panning = 128;
  update(START_NOTE | UPDATE_VOLUME, first);
  Voice& old_voice = voice(CHANNEL);
  old_voice.position = 321;
  old_voice.position_fraction = 99;
  old_voice.right_level = 64;
  old_voice.left_level = 63;
  old_voice.ramp_remaining = 12;
  old_voice.ramp_right_increment = 0.25f;
  old_voice.start_offset = 77;
  const uint64_t old_step = old_voice.step;

  update(START_NOTE, second);  // no UPDATE_VOLUME: the new voice keeps the copied targets
  Voice& new_voice = voice(PARTNER);
  EXPECT_EQ(channel.voice, &new_voice);
  // The old note plays on where it was, heading for silence.
  EXPECT_EQ(old_voice.sample, &first);
  EXPECT_EQ(old_voice.position, 321u);
  EXPECT_EQ(old_voice.position_fraction, 99u);
  EXPECT_EQ(old_voice.right_level, 64);
  EXPECT_EQ(old_voice.ramp_remaining, 12);
  EXPECT_EQ(old_voice.volume, 0);
  EXPECT_EQ(old_voice.right_target, 0);
  EXPECT_EQ(old_voice.left_target, 0);
  // The new note starts from the old settings, at the old voice's pending offset.
  EXPECT_EQ(new_voice.sample, &second);
  EXPECT_EQ(new_voice.position, 77u);
  EXPECT_EQ(new_voice.start_offset, 0u);
  EXPECT_EQ(new_voice.position_fraction, 0u);
  EXPECT_EQ(new_voice.right_level, 0);
  EXPECT_EQ(new_voice.left_level, 0);
  EXPECT_EQ(new_voice.ramp_remaining, 0);
  EXPECT_EQ(new_voice.volume, 128);
  EXPECT_EQ(new_voice.right_target, 64);
  EXPECT_EQ(new_voice.left_target, 63);
  EXPECT_EQ(new_voice.panning, 128);
  EXPECT_EQ(new_voice.step, old_step);
  EXPECT_EQ(new_voice.ramp_right_increment, 0.25f);

  update(START_NOTE | UPDATE_VOLUME, first);  // and back to the first voice, taken over
  EXPECT_EQ(channel.voice, &voice(CHANNEL));
  EXPECT_EQ(voice(CHANNEL).sample, &first);
  EXPECT_EQ(voice(CHANNEL).position, 0u);
  EXPECT_EQ(voice(PARTNER).right_target, 0);
  EXPECT_EQ(voice(PARTNER).sample, &second);
}

TEST_F(VoiceUpdate, StopSilencesTheCurrentVoice) {
  update(START_NOTE | UPDATE_VOLUME, first);
  voice(CHANNEL).position = 40;
  voice(CHANNEL).position_fraction = 5;
  voice(CHANNEL).start_offset = 9;
  update(STOP_VOICE, first);
  EXPECT_EQ(voice(CHANNEL).sample, nullptr);
  EXPECT_EQ(voice(CHANNEL).position, 0u);
  EXPECT_EQ(voice(CHANNEL).position_fraction, 0u);
  EXPECT_EQ(voice(CHANNEL).start_offset, 0u);
  update(START_NOTE, second);  // an idle voice: the next note stays on it
  EXPECT_EQ(channel.voice, &voice(CHANNEL));
}

TEST_F(VoiceUpdate, ZeroPeriodKeepsTheStep) {
  module.flags = 0;
  voice(CHANNEL).step = 12345;
  channel.period = 0;
  update(UPDATE_FREQUENCY, first);
  EXPECT_EQ(voice(CHANNEL).step, 12345u);
  channel.period = 5;
  channel.flags = 0;
  channel.period_offset = -5;  // the sum counts, not the period
  update_voice(sequencer.song, channel, first, instrument);
  EXPECT_EQ(voice(CHANNEL).step, 12345u);
}

TEST_F(VoiceUpdate, AutoVibratoRunsEveryTickWhateverTheFlags) {
  instrument.vibrato_type = 1;  // square: +64 in the first half
  instrument.vibrato_depth = 8;
  instrument.vibrato_rate = 100;
  update(0, first);
  EXPECT_EQ(channel.period_offset, 8);  // 8 x 64 >> 6
  EXPECT_EQ(channel.flags, UPDATE_FREQUENCY);
  EXPECT_EQ(channel.auto_vibrato_position, 100);
  // A positive offset raises the pitch in linear mode: note 48 a little higher than 8363 Hz.
  EXPECT_GT(voice(CHANNEL).step, (uint64_t{8363} << 32) / 48000);
  update(0, first);
  update(0, first);
  EXPECT_EQ(channel.auto_vibrato_position, 44);  // 300 wraps
  EXPECT_EQ(channel.period_offset, -8);
}

struct WaveCase {
  uint8_t type;
  int32_t position;
  int32_t value;
};

constexpr std::array<WaveCase, 22> WAVE_CASES{{
    {0, 0, 0},       {0, 32, 45},   {0, 64, 64},   {0, 128, 0},   {0, 192, -64},
    {0, 16, 24},  // 24.49
    {1, 0, 64},      {1, 127, 64},  {1, 128, -64}, {1, 255, -64}, {2, 0, 0},
    {2, 1, -1},      {2, 127, -64}, {2, 128, 64},  {2, 255, 0},   {3, 0, 0},
    {3, 1, 0},       {3, 2, 1},     {3, 128, 64},  {3, 129, -64}, {3, 255, -1},
    {200, 129, -64},  // every larger type is the rising ramp
}};

class AutoVibratoWave : public testing::TestWithParam<WaveCase> {};

TEST_P(AutoVibratoWave, Value) {
  EXPECT_EQ(auto_vibrato_wave(GetParam().type, GetParam().position), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Waveforms, AutoVibratoWave, testing::ValuesIn(WAVE_CASES));

struct SweepCase {
  uint8_t sweep;
  std::array<int32_t, 6> offsets;  // period_offset on six ticks after an instrument start
};

constexpr std::array<SweepCase, 3> SWEEP_CASES{{
    {0, {16, 16, 16, 16, 16, 16}},  // full depth at once
    {4, {0, 4, 8, 12, 16, 16}},     // from 0 over four ticks
    {3, {0, 5, 10, 16, 16, 16}},    // 1024 x 1 / 3 = 341 >> 6 = 5
}};

class AutoVibratoSweep : public VoiceUpdate, public testing::WithParamInterface<SweepCase> {};

TEST_P(AutoVibratoSweep, DepthGrowsLinearly) {
  instrument.vibrato_type = 1;
  instrument.vibrato_depth = 16;
  instrument.vibrato_sweep = GetParam().sweep;
  for (int32_t expected : GetParam().offsets) {
    update(0, first);
    EXPECT_EQ(channel.period_offset, expected);
  }
  EXPECT_EQ(channel.auto_vibrato_sweep, GetParam().sweep);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, AutoVibratoSweep, testing::ValuesIn(SWEEP_CASES));

}  // namespace
