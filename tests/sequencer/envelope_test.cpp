#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

#include "sequencer/envelopes.h"

namespace {

// A channel right after an instrument start and an instrument whose volume envelope the test
// lays out; run() steps it and collects the values.
class Envelope : public testing::Test {
 protected:
  void SetUp() override {
    channel.volume_envelope_value = 64;
    channel.panning_envelope_value = 32;
  }

  void layout(std::initializer_list<EnvelopePoint> points, uint8_t type) {
    uint8_t count = 0;
    for (const EnvelopePoint& point : points) instrument.volume_envelope[count++] = point;
    instrument.volume_point_count = count;
    instrument.volume_type = ENVELOPE_ON | type;
  }

  std::vector<int32_t> run(int ticks) {
    std::vector<int32_t> values;
    for (int i = 0; i < ticks; ++i) {
      channel.flags = 0;
      envelope_step(channel, instrument, EnvelopeKind::volume);
      EXPECT_EQ(channel.flags, UPDATE_VOLUME);
      values.push_back(channel.volume_envelope_value);
    }
    return values;
  }

  Channel channel{};
  Instrument instrument{};
};

using Values = std::vector<int32_t>;

TEST_F(Envelope, StepsOntoEachPointAndInterpolatesBetween) {
  layout({{0, 0}, {4, 64}, {8, 32}}, 0);
  EXPECT_EQ(run(11), (Values{0, 16, 32, 48, 64, 56, 48, 40, 32, 32, 32}));
  EXPECT_EQ(channel.volume_envelope_done, 1);
}

TEST_F(Envelope, SlopeTruncatesAndThePointIsMetExactly) {
  layout({{0, 64}, {3, 0}}, 0);  // -64 x 65536 / 3 truncates towards zero
  EXPECT_EQ(run(4), (Values{64, 42, 21, 0}));
}

TEST_F(Envelope, HoldsAtSustainUntilKeyOff) {
  layout({{0, 64}, {2, 32}, {4, 0}}, ENVELOPE_SUSTAIN);
  instrument.volume_sustain = 1;
  EXPECT_EQ(run(6), (Values{64, 48, 32, 32, 32, 32}));
  channel.key_off = 1;
  // The segment after the sustain point starts with that point's value.
  EXPECT_EQ(run(4), (Values{32, 16, 0, 0}));
  EXPECT_EQ(channel.volume_envelope_done, 1);
}

TEST_F(Envelope, SustainAtTheLoopEndKeepsLooping) {
  layout({{0, 0}, {2, 64}, {4, 32}}, ENVELOPE_SUSTAIN | ENVELOPE_LOOP);
  instrument.volume_sustain = 1;
  instrument.volume_loop_start = 0;
  instrument.volume_loop_end = 1;
  EXPECT_EQ(run(7), (Values{0, 32, 0, 32, 0, 32, 0}));
  EXPECT_EQ(channel.volume_envelope_done, 0);
}

TEST_F(Envelope, SustainAtTheLoopStartHoldsThere) {
  layout({{0, 0}, {2, 64}, {4, 16}}, ENVELOPE_SUSTAIN | ENVELOPE_LOOP);
  instrument.volume_sustain = 1;
  instrument.volume_loop_start = 1;
  instrument.volume_loop_end = 1;
  EXPECT_EQ(run(6), (Values{0, 32, 64, 64, 64, 64}));
}

TEST_F(Envelope, LoopEndAtTheLastPointNeverFinishes) {
  layout({{0, 0}, {2, 64}}, ENVELOPE_LOOP);
  instrument.volume_loop_start = 0;
  instrument.volume_loop_end = 1;
  const Values values = run(200);
  EXPECT_EQ(std::vector<int32_t>(values.end() - 4, values.end()), (Values{0, 32, 0, 32}));
  EXPECT_EQ(channel.volume_envelope_done, 0);
}

TEST_F(Envelope, SustainAtTheLastPointFinishesAndKeyOffChangesNothing) {
  layout({{0, 0}, {2, 64}}, ENVELOPE_SUSTAIN);
  instrument.volume_sustain = 1;
  EXPECT_EQ(run(4), (Values{0, 32, 64, 64}));
  EXPECT_EQ(channel.volume_envelope_done, 1);
  channel.key_off = 1;
  EXPECT_EQ(run(2), (Values{64, 64}));
}

TEST_F(Envelope, LoopsAfterKeyOffPassingTheSustainPoint) {
  layout({{0, 0}, {2, 64}, {4, 32}, {6, 0}}, ENVELOPE_SUSTAIN | ENVELOPE_LOOP);
  instrument.volume_sustain = 1;
  instrument.volume_loop_start = 1;
  instrument.volume_loop_end = 2;
  channel.key_off = 1;
  EXPECT_EQ(run(9), (Values{0, 32, 64, 48, 64, 48, 64, 48, 64}));
}

TEST_F(Envelope, FirstPointAfterTickZeroStartsFromTheFixedValueLeftBefore) {
  layout({{3, 64}, {5, 0}}, 0);
  channel.volume_envelope_fixed = 20 << 16;
  EXPECT_EQ(run(6), (Values{20, 20, 20, 64, 32, 0}));
}

TEST_F(Envelope, PanningUsesItsOwnFieldsAndFlag) {
  instrument.panning_envelope[0] = {0, 0};
  instrument.panning_envelope[1] = {2, 64};
  instrument.panning_point_count = 2;
  instrument.panning_type = ENVELOPE_ON;
  layout({{0, 10}, {2, 10}}, 0);
  std::vector<int32_t> values;
  for (int i = 0; i < 4; ++i) {
    channel.flags = 0;
    envelope_step(channel, instrument, EnvelopeKind::panning);
    EXPECT_EQ(channel.flags, UPDATE_PANNING);
    values.push_back(channel.panning_envelope_value);
  }
  EXPECT_EQ(values, (Values{0, 32, 64, 64}));
  EXPECT_EQ(channel.panning_envelope_done, 1);
  EXPECT_EQ(channel.volume_envelope_value, 64);
  EXPECT_EQ(channel.volume_envelope_tick, 0);
}

// Malformed layouts that a file may carry: however they are stepped, the value stays in
// 0..64 and ends where the case says.
struct HostileCase {
  const char* name;
  std::array<EnvelopePoint, MAX_ENVELOPE_POINTS> points;
  uint8_t count;
  uint8_t type;
  uint8_t sustain;
  uint8_t loop_start;
  uint8_t loop_end;
  int32_t last_value;  // after many ticks
  uint8_t done;
};

constexpr uint8_t SUSTAIN_LOOP = ENVELOPE_SUSTAIN | ENVELOPE_LOOP;

const std::array<HostileCase, 8> HOSTILE_CASES{{
    // Points beyond the twelfth are not there: the envelope ends at point 11.
    {"CountAboveTwelve",
     {{{0, 0},
       {1, 1},
       {2, 2},
       {3, 3},
       {4, 4},
       {5, 5},
       {6, 6},
       {7, 7},
       {8, 8},
       {9, 9},
       {10, 10},
       {11, 11}}},
     200,
     0,
     0,
     0,
     0,
     11,
     1},
    {"SustainOutsideThePoints", {{{0, 0}, {4, 64}}}, 2, ENVELOPE_SUSTAIN, 250, 0, 0, 64, 1},
    {"LoopEndOutsideThePoints", {{{0, 0}, {4, 64}}}, 2, ENVELOPE_LOOP, 0, 0, 9, 64, 1},
    // A loop into points not in use holds the loop end's value.
    {"LoopStartOutsideThePoints", {{{0, 0}, {4, 40}, {8, 0}}}, 3, ENVELOPE_LOOP, 0, 7, 1, 40, 0},
    {"LoopStartBeyondTwelve", {{{0, 0}, {4, 40}, {8, 0}}}, 3, SUSTAIN_LOOP, 1, 255, 1, 40, 0},
    // A point that does not lie later is never reached: the value holds.
    {"TicksFallBack", {{{0, 0}, {10, 64}, {5, 0}, {20, 64}}}, 4, 0, 0, 0, 0, 64, 0},
    {"EqualTicks", {{{0, 0}, {10, 30}, {10, 0}}}, 3, 0, 0, 0, 0, 30, 0},
    // Values above 64 count as 64.
    {"ValuesAboveRange", {{{0, 1000}, {4, 65535}, {8, 0}}}, 3, 0, 0, 0, 0, 0, 1},
}};

class HostileEnvelope : public Envelope, public testing::WithParamInterface<HostileCase> {
 protected:
  void SetUp() override {
    Envelope::SetUp();
    const HostileCase& c = GetParam();
    for (uint32_t i = 0; i < MAX_ENVELOPE_POINTS; ++i) instrument.volume_envelope[i] = c.points[i];
    // What lies past the twelfth point in the record must not be read as a point.
    instrument.panning_envelope[0] = {12, 64};
    instrument.volume_point_count = c.count;
    instrument.volume_type = ENVELOPE_ON | c.type;
    instrument.volume_sustain = c.sustain;
    instrument.volume_loop_start = c.loop_start;
    instrument.volume_loop_end = c.loop_end;
  }
};

TEST_P(HostileEnvelope, StaysInsideThePointsAndTheRange) {
  const HostileCase& c = GetParam();
  for (int32_t value : run(5000)) {
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 64);
  }
  EXPECT_EQ(channel.volume_envelope_value, c.last_value);
  EXPECT_EQ(channel.volume_envelope_done, c.done);
}

// Effect L may place the envelope anywhere on such a layout; it stays inside the points in
// use and the range, and so does every step after it.
TEST_P(HostileEnvelope, PlacementStaysInsideThePointsAndTheRange) {
  for (uint16_t tick : {0, 3, 7, 11, 12, 300, 65535}) {
    envelope_set_position(channel, instrument, tick);
    ASSERT_LE(channel.volume_envelope_point, static_cast<int32_t>(MAX_ENVELOPE_POINTS)) << tick;
    ASSERT_GE(channel.volume_envelope_value, 0) << tick;
    ASSERT_LE(channel.volume_envelope_value, 64) << tick;
    for (int32_t value : run(50)) {
      ASSERT_GE(value, 0) << tick;
      ASSERT_LE(value, 64) << tick;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, HostileEnvelope, testing::ValuesIn(HOSTILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Effect L before a first point that lies after tick 0 places the envelope on the extension of
// the first segment: the value holds at the edge of 0..64 until the line comes back into range,
// and the segment keeps its shape from its first point to its second.
TEST_F(Envelope, PlacementBeforeTheFirstPointKeepsTheSegmentsShape) {
  struct Case {
    const char* name;
    EnvelopePoint first, second;
    Values expected;  // steps 1..21 after the placement at tick 0
  };
  const Case cases[] = {
      {"Rising", {10, 0}, {20, 64}, {0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 6,
                                     12, 19, 25, 31, 38, 44, 51, 57, 63, 64}},
      {"Falling", {10, 64}, {20, 0}, {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 57,
                                      51, 44, 38, 32, 25, 19, 12, 6,  0,  0}},
  };
  for (const Case& c : cases) {
    layout({c.first, c.second}, 0);
    channel = Channel{};
    envelope_set_position(channel, instrument, 0);
    EXPECT_EQ(channel.volume_envelope_value, c.expected.front()) << c.name;
    EXPECT_EQ(run(21), c.expected) << c.name;
  }
}

// Effects can leave the point index anywhere; the step never reads a point for it.
TEST_F(Envelope, PointIndexOutsideThePointsHoldsTheValue) {
  layout({{0, 0}, {4, 64}}, 0);
  channel.volume_envelope_fixed = 50 << 16;
  for (int32_t point : {-1, 2, 12, 1000}) {
    channel.volume_envelope_point = point;
    EXPECT_EQ(run(3), (Values{50, 50, 50})) << point;
  }
}

}  // namespace
