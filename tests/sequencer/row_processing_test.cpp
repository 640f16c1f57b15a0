// Row processing at tick 0 and the non-effect work of the later ticks, on loaded modules run
// through the song clock without mixing.
#include "sequencer/row_processing.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/loaded_player.h"
#include "tests/support/module_builders.h"

namespace {

constexpr uint8_t C4 = 49;  // pattern note of 0-based note 48
constexpr uint8_t C5 = 61;
constexpr uint8_t C3 = 37;
// Playable pattern notes end at 96, so 97 is the first value beyond them.
constexpr uint8_t KEY_OFF = 97;
// A full fadeout_volume. An instrument fadeout of 0x100, doubled to 0x200 by the loader, would
// empty it in 65536 / 512 = 128 ticks.
constexpr int32_t FULL_FADEOUT = 65536;

// Takes the 0-based note, one less than the pattern's: pass 60 for C5, which gives 7680 - 3840 =
// 3840. A semitone is 64 units and higher notes have smaller periods. Finetune is left out, so the
// result fits samples without any.
int32_t linear_period(int32_t note) {
  return 7680 - 64 * note;
}

// One channel, one pattern of `rows` rows; instrument 1 is a square wave with a two-point
// volume envelope when `envelope` is set.
XmModule one_channel_song(uint16_t rows, uint16_t speed, bool envelope = false) {
  XmInstrument instrument = square_instrument();
  if (envelope) {
    // The envelope falls by 0.64 per tick, slowly enough that no test here reaches its end, yet a
    // restart shows in both the tick and the value.
    instrument.volume_envelope.points = {{0, 64}, {100, 0}};
    instrument.volume_envelope.type = 1;
  }
  // Tests write their own cells and instrument changes into the returned module, and must do so
  // before they construct LoadedPlayer, which loads it.
  return sounding_song(rows, speed, instrument, XmCell{});
}

// Steps a loaded song row by row. song.tick is the tick due next, so finish() stops once it is
// back at 0, before the next row's tick 0 has run. Calling finish() without a start() before it
// does nothing. The struct holds a reference, so the player has to outlive it.
struct Row {
  LoadedPlayer& loaded;
  // Runs everything up to and including tick 0 of the next row.
  void start() { loaded.row_starts(1); }
  // Runs the remaining ticks of the current row.
  void finish() {
    while (loaded.song.tick != 0) run_due_tick(loaded.sequencer, false);
  }
};

TEST(RowProcessing, InstrumentAloneRestartsVolumeAndEnvelopeButNotTheSound) {
  XmModule module = one_channel_song(4, 6, true);
  // A cell reads note, instrument, volume column, effect, parameter. Volume column 0x20 sets
  // volume 0x20 - 0x10 = 16, which differs from the sample's own 64 and so makes a volume restart
  // visible.
  module.patterns[0].at(0, 0) = {C4, 1, 0x20, 0, 0};
  module.patterns[0].at(1, 0) = {0, 1, 0, 0, 0};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  Row row{loaded};
  row.start();
  row.finish();
  // The reference stays bound to the live channel, so the checks after the next start() see the
  // new state. The voice pointer has to be copied beforehand to be comparable.
  const Channel& channel = loaded.sequencer.channels[0];
  EXPECT_EQ(channel.volume, 16);
  EXPECT_EQ(channel.volume_envelope_tick, 6);
  const Voice* voice = channel.voice;
  row.start();
  EXPECT_EQ(channel.volume, 64);
  EXPECT_EQ(channel.volume_envelope_tick, 1);  // from the start, stepped once
  // The value belongs to envelope position 0, read before the tick moved on to 1; at position 1 it
  // would already have dropped to 63.
  EXPECT_EQ(channel.volume_envelope_value, 64);
  EXPECT_EQ(channel.fadeout_volume, FULL_FADEOUT);
  EXPECT_EQ(channel.flags & START_NOTE, 0);
  EXPECT_EQ(channel.voice, voice);
}

TEST(RowProcessing, NoteAloneStartsTheSoundButKeepsVolumeAndEnvelope) {
  XmModule module = one_channel_song(4, 6, true);
  module.patterns[0].at(0, 0) = {C4, 1, 0x20, 0, 0};
  module.patterns[0].at(1, 0) = {C5, 0, 0, 0, 0};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  Row row{loaded};
  row.start();
  row.finish();
  const Channel& channel = loaded.sequencer.channels[0];
  const Voice* voice = channel.voice;
  row.start();
  EXPECT_EQ(channel.volume, 16);
  // Six ticks of row 0 and one of row 1: the envelope runs straight on through the new note, where
  // an instrument number would have sent it back to the start.
  EXPECT_EQ(channel.volume_envelope_tick, 7);
  EXPECT_NE(channel.flags & START_NOTE, 0);
  EXPECT_EQ(channel.period, linear_period(60));
  EXPECT_EQ(channel.pattern_note, 60);
  EXPECT_NE(channel.voice, voice);  // the old note fades out on the partner voice
}

// A note alone starts the sample but does not undo the release. The channel keeps key_off, its
// envelope value stays 0 because this song has no volume envelope, and the fadeout goes on from
// where it was. Speed 2 gives the key-off row two steps and the next row's tick 0 a third: 65536 -
// 3 * 512 = 64000.
TEST(RowProcessing, NoteAfterKeyOffWithoutInstrumentStaysReleased) {
  XmModule module = one_channel_song(4, 2);
  module.instruments[0].fadeout = 0x100;
  module.patterns[0].at(0, 0) = {C4, 1, 0, 0, 0};
  module.patterns[0].at(1, 0) = {KEY_OFF, 0, 0, 0, 0};
  module.patterns[0].at(2, 0) = {C4, 0, 0, 0, 0};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  loaded.row_starts(3);
  const Channel& channel = loaded.sequencer.channels[0];
  EXPECT_EQ(channel.key_off, 1);
  EXPECT_EQ(channel.volume_envelope_value, 0);
  EXPECT_EQ(channel.fadeout_volume, FULL_FADEOUT - 3 * 0x200);  // ticks 0, 1 and 0 again
  EXPECT_NE(channel.flags & START_NOTE, 0);
}

struct KeyOffCase {
  const char* what;
  XmCell cell;
};

// Effect K is 0x14 here, and its parameter 0x33 is 51, far past the 3 ticks of the row. The
// release at tick 0 thus shows that the parameter is not waited for.
TEST(RowProcessing, KeyOffNotesAndEffectKReleaseAtTickZero) {
  constexpr std::array<KeyOffCase, 4> cases{{
      {"note 97", {KEY_OFF, 0, 0, 0, 0}},
      {"note 98", {98, 0, 0, 0, 0}},
      {"effect K", {0, 0, 0, 0x14, 0x33}},
      {"note 97 with instrument", {KEY_OFF, 1, 0, 0, 0}},
  }};
  for (const KeyOffCase& c : cases) {
    XmModule module = one_channel_song(4, 3);
    module.instruments[0].fadeout = 0x0FFF;
    module.patterns[0].at(0, 0) = {C4, 1, 0x20, 0, 0};
    module.patterns[0].at(1, 0) = c.cell;
    LoadedPlayer loaded(module);
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    loaded.row_starts(2);
    const Channel& channel = loaded.sequencer.channels[0];
    EXPECT_EQ(channel.key_off, 1) << c.what;
    // Without a volume envelope the note is silent from this tick.
    EXPECT_EQ(channel.volume_envelope_value, 0) << c.what;
    // An instrument number next to the key-off still reloads the sample's volume of 64; the other
    // cells leave the 16 set by row 0.
    const bool restarted = c.cell.instrument != 0;
    EXPECT_EQ(channel.volume, restarted ? 64 : 16) << c.what;
    // The first fadeout step comes at once, also right after a restart filled it up again.
    EXPECT_EQ(channel.fadeout_volume, FULL_FADEOUT - 0x1FFE) << c.what;
  }
}

TEST(RowProcessing, FadeoutOf8190EmptiesInNineTicks) {
  XmModule module = one_channel_song(4, 16);
  module.instruments[0].fadeout = 0x0FFF;  // doubled by the loader: 8190
  module.patterns[0].at(0, 0) = {C4, 1, 0, 0, 0};
  module.patterns[0].at(1, 0) = {KEY_OFF, 0, 0, 0, 0};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  loaded.row_starts(2);
  const Channel& channel = loaded.sequencer.channels[0];
  // row_starts(2) has already run the first fadeout step at tick 0 of the key-off row, so these
  // seven ticks bring the total to eight. Speed 16 keeps the whole count inside one row.
  for (int32_t tick = 1; tick < 8; ++tick) run_due_tick(loaded.sequencer, false);
  // Eight steps leave 65536 - 65520 = 16. The ninth would go to -8174, and has to stop at 0 and
  // stay there.
  EXPECT_EQ(channel.fadeout_volume, FULL_FADEOUT - 8 * 8190);
  EXPECT_GT(channel.fadeout_volume, 0);
  run_due_tick(loaded.sequencer, false);
  EXPECT_EQ(channel.fadeout_volume, 0);
  run_due_tick(loaded.sequencer, false);
  EXPECT_EQ(channel.fadeout_volume, 0);
}

struct PortamentoCase {
  const char* what;
  uint8_t volume;
  uint8_t effect;
  uint8_t parameter;
  bool takes_note_and_instrument;  // only effects 3 and 5 keep the old ones
};

// A tone portamento row aims at the new note but must not restart the sound. All three forms set
// note, note_period and the target to note 60 while the period stays at that of note 36. They
// differ in whether the channel also takes over the row's note and instrument number as its own.
TEST(RowProcessing, TonePortamentoRowsKeepPeriodAndSound) {
  constexpr std::array<PortamentoCase, 3> cases{{
      {"effect 3", 0, 0x03, 0x10, false},
      {"effect 5", 0, 0x05, 0x00, false},
      {"volume column Fx", 0xF5, 0, 0, true},
  }};
  for (const PortamentoCase& c : cases) {
    XmModule module = one_channel_song(4, 3);
    // Instrument 1: sample 0 below C-4, sample 1 from C-4 up, told apart by length and volume.
    XmInstrument& first = module.instruments[0];
    // The volumes 40, 50 and 64 tell which sample a restart read: 40 is the old note's, 50 would
    // mean the new note had been looked up in instrument 1, and 64 comes from instrument 2. The
    // lengths 256, 512 and 1024 do the same for the sample in the voice.
    first.samples[0].volume = 40;
    first.samples.push_back(square_sample({.frames = 512}));
    first.samples[1].volume = 50;
    for (uint32_t n = 48; n < 96; ++n) first.sample_map[n] = 1;
    module.instruments.push_back(square_instrument({.frames = 1024}));
    module.patterns[0].at(0, 0) = {C3, 1, 0x20, 0, 0};
    module.patterns[0].at(1, 0) = {C5, 2, c.volume, c.effect, c.parameter};
    LoadedPlayer loaded(module);
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    loaded.row_starts(2);
    const Channel& channel = loaded.sequencer.channels[0];
    EXPECT_EQ(channel.period, linear_period(36)) << c.what;
    EXPECT_EQ(channel.pattern_note, c.takes_note_and_instrument ? 60 : 36) << c.what;
    EXPECT_EQ(channel.instrument, c.takes_note_and_instrument ? 1 : 0) << c.what;
    EXPECT_EQ(channel.note, 60) << c.what;
    EXPECT_EQ(channel.note_period, linear_period(60)) << c.what;
    EXPECT_EQ(channel.portamento_target, linear_period(60)) << c.what;
    EXPECT_EQ(channel.flags & START_NOTE, 0) << c.what;
    // With 3 and 5 the row's instrument number restarts the channel's own instrument, from
    // the old note's sample; the sound itself goes on in every case.
    EXPECT_EQ(channel.volume, c.takes_note_and_instrument ? 64 : 40) << c.what;
    ASSERT_NE(channel.voice->sample, nullptr) << c.what;
    EXPECT_EQ(channel.voice->sample->length, 256u) << c.what;
  }
}

struct VolumeColumnCase {
  uint8_t volume;
  int32_t after_tick_zero;
  int32_t after_row;
};

// The instrument number first loads volume 64 and the slide acts in the same tick. At speed 6,
// 0x65 takes 5 off six times, 64 - 30 = 34, whereas the fine slide 0x85 takes 5 off once and stays
// at 59.
TEST(RowProcessing, VolumeSlidesActOnEveryTickFineSlidesOnlyOnTheFirst) {
  constexpr std::array<VolumeColumnCase, 4> cases{{
      {0x65, 59, 34},
      {0x85, 59, 59},
      {0x72, 64, 64},  // clamped back by the voice update on every tick
      {0x95, 64, 64},
  }};
  for (const VolumeColumnCase& c : cases) {
    XmModule module = one_channel_song(4, 6);
    module.patterns[0].at(0, 0) = {C4, 1, c.volume, 0, 0};
    LoadedPlayer loaded(module);
    ASSERT_TRUE(loaded.loaded) << loaded.error.text;
    Row row{loaded};
    row.start();
    const Channel& channel = loaded.sequencer.channels[0];
    EXPECT_EQ(channel.volume, c.after_tick_zero) << std::hex << int{c.volume};
    row.finish();
    EXPECT_EQ(channel.volume, c.after_row) << std::hex << int{c.volume};
  }
}

TEST(RowProcessing, PanningSlidesOfTheVolumeColumnRunOnEveryTick) {
  XmModule module = one_channel_song(4, 4);
  module.patterns[0].at(0, 0) = {C4, 1, 0xD3, 0, 0};
  module.patterns[0].at(1, 0) = {0, 0, 0xE2, 0, 0};
  module.patterns[0].at(2, 0) = {0, 0, 0xC4, 0, 0};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  Row row{loaded};
  const Channel& channel = loaded.sequencer.channels[0];
  row.start();
  row.finish();
  // The sample starts at the centre, 128, and the row has 4 ticks. The factor 4 shows that tick 0
  // slides as well, unlike an effect-column slide that waits for tick 1.
  EXPECT_EQ(channel.panning, 128 - 4 * 3);
  row.start();
  row.finish();
  EXPECT_EQ(channel.panning, 128 - 4 * 3 + 4 * 2);
  row.start();
  row.finish();
  // 0xC4 sets the position outright, low nibble times 16, so the earlier slides no longer count.
  EXPECT_EQ(channel.panning, 4 * 16);
}

TEST(RowProcessing, VolumeReachedByATremoloStaysAfterIt) {
  XmModule module = one_channel_song(4, 6);
  module.patterns[0].at(0, 0) = {C4, 1, 0x30, 0x07, 0x4F};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  Row row{loaded};
  row.start();
  row.finish();
  const Channel& channel = loaded.sequencer.channels[0];
  // With an offset of 0 the test would pass without showing anything, so it has to be known that
  // the tremolo left one behind.
  ASSERT_NE(channel.volume_offset, 0);
  // Must be read before the next row starts, because that start adds the offset to the volume and
  // clears it.
  const int32_t reached = channel.volume + channel.volume_offset;
  row.start();
  EXPECT_EQ(channel.volume, std::clamp(reached, 0, 64));
  EXPECT_EQ(channel.volume_offset, 0);
}

// The note alone does not fill the fadeout volume, which is still 0, so both voice targets come
// out as 0. The channel has a voice even so.
TEST(RowProcessing, NoteWithoutEverAnInstrumentIsSilent) {
  XmModule module = one_channel_song(4, 6);
  module.patterns[0].at(0, 0) = {C4, 0, 0, 0, 0};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  loaded.row_starts(1);
  const Channel& channel = loaded.sequencer.channels[0];
  EXPECT_EQ(channel.fadeout_volume, 0);
  EXPECT_EQ(channel.voice->left_target, 0);
  EXPECT_EQ(channel.voice->right_target, 0);
}

TEST(RowProcessing, ModuleWithoutInstrumentsPlaysItsRowsSilently) {
  XmModule module = module_of_patterns({4}, {0}, 1);
  module.patterns[0].at(0, 0) = {C4, 0, 0x40, 0, 0};
  LoadedPlayer loaded(module);
  ASSERT_TRUE(loaded.loaded) << loaded.error.text;
  // row_starts returns one entry for each row it started, so a size of 4 shows that the clock
  // keeps running with nothing to play. The volume column's 0x40 sets a volume, but the voice
  // target stays 0.
  EXPECT_EQ(loaded.row_starts(4).size(), 4u);
  EXPECT_EQ(loaded.sequencer.channels[0].voice->left_target, 0);
}

}  // namespace
