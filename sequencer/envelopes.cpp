// Envelope stepping. Both envelopes share one walk over a view of their fields; malformed
// instruments (too many points, indexes outside the points, ticks that do not rise) are held
// inside the 12 points and the value range 0..64 here, since the loader keeps them as they are.
#include "sequencer/envelopes.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int FIXED_SHIFT = 16;  // envelope values are kept in 16.16
constexpr int32_t FIXED_ONE = 1 << FIXED_SHIFT;

// One envelope's channel fields and instrument data.
struct EnvelopeView {
  int32_t& tick;
  int32_t& point;
  int32_t& slope;
  int32_t& fixed;
  int32_t& value;
  uint8_t& done;
  uint8_t update_flag;
  const EnvelopePoint* points;
  uint32_t point_count;  // at most MAX_ENVELOPE_POINTS
  uint8_t sustain;
  uint8_t loop_start;
  uint8_t loop_end;
  uint8_t type;
};

EnvelopeView view_of(Channel& channel, const Instrument& instrument, EnvelopeKind kind) {
  if (kind == EnvelopeKind::volume) {
    return {channel.volume_envelope_tick,
            channel.volume_envelope_point,
            channel.volume_envelope_slope,
            channel.volume_envelope_fixed,
            channel.volume_envelope_value,
            channel.volume_envelope_done,
            UPDATE_VOLUME,
            instrument.volume_envelope,
            std::min<uint32_t>(instrument.volume_point_count, MAX_ENVELOPE_POINTS),
            instrument.volume_sustain,
            instrument.volume_loop_start,
            instrument.volume_loop_end,
            instrument.volume_type};
  }
  return {channel.panning_envelope_tick,
          channel.panning_envelope_point,
          channel.panning_envelope_slope,
          channel.panning_envelope_fixed,
          channel.panning_envelope_value,
          channel.panning_envelope_done,
          UPDATE_PANNING,
          instrument.panning_envelope,
          std::min<uint32_t>(instrument.panning_point_count, MAX_ENVELOPE_POINTS),
          instrument.panning_sustain,
          instrument.panning_loop_start,
          instrument.panning_loop_end,
          instrument.panning_type};
}

int32_t point_value(const EnvelopeView& envelope, uint32_t index) {
  return std::min<int32_t>(envelope.points[index].value, ENVELOPE_MAX_VALUE);
}

// The tick counter runs on for ever after a hold that never ends; it stops at the top.
void count_tick(EnvelopeView& envelope) {
  if (envelope.tick < INT32_MAX) envelope.tick += 1;
}

// The fixed value saturates at the ends of 32 bits instead of wrapping.
int32_t saturate(int64_t fixed) {
  return static_cast<int32_t>(std::clamp<int64_t>(fixed, INT32_MIN, INT32_MAX));
}

// The value read out of the fixed one stays in 0..64. That only matters once effect L has
// placed the envelope on the extension of a segment, before its first point: the fixed value
// then follows the line and the value holds at the edge until the line comes back into range.
int32_t value_of(int32_t fixed) {
  return std::clamp(fixed >> FIXED_SHIFT, 0, ENVELOPE_MAX_VALUE);
}

// Between two points: the fixed value moves by the slope.
void glide(EnvelopeView& envelope) {
  envelope.fixed = saturate(int64_t{envelope.fixed} + envelope.slope);
  envelope.value = value_of(envelope.fixed);
  count_tick(envelope);
}

// Past the points in use (a loop start outside them): the value holds.
void hold_past_points(EnvelopeView& envelope) {
  envelope.value = value_of(envelope.fixed);
  count_tick(envelope);
}

// Point `index` is reached: jump at the loop end, finish at the last point, hold at the
// sustain point while the key is down, else head for the next point.
void reach_point(EnvelopeView& envelope, bool key_off) {
  uint32_t index = static_cast<uint32_t>(envelope.point);
  if ((envelope.type & ENVELOPE_LOOP) && index == envelope.loop_end) {
    if (envelope.loop_start >= envelope.point_count) {
      // A loop into points that do not exist: hold the loop end's value from here on.
      envelope.fixed = point_value(envelope, index) << FIXED_SHIFT;
      envelope.value = point_value(envelope, index);
      envelope.slope = 0;
      envelope.point = static_cast<int32_t>(envelope.point_count);
      count_tick(envelope);
      return;
    }
    index = envelope.loop_start;
    envelope.point = static_cast<int32_t>(index);
    envelope.tick = envelope.points[index].tick;
  }
  envelope.value = point_value(envelope, index);
  if (index + 1 == envelope.point_count) {
    envelope.done = 1;
    return;
  }
  if ((envelope.type & ENVELOPE_SUSTAIN) && index == envelope.sustain && !key_off) return;

  const EnvelopePoint& from = envelope.points[index];
  const EnvelopePoint& to = envelope.points[index + 1];
  envelope.point = static_cast<int32_t>(index + 1);
  envelope.fixed = point_value(envelope, index) * FIXED_ONE;
  envelope.slope = 0;
  // A next point that does not lie later is never reached: the value holds, as with equal
  // ticks, instead of sliding away for ever.
  const int32_t ticks = int32_t{to.tick} - from.tick;
  if (ticks > 0) {
    envelope.slope =
        (point_value(envelope, index + 1) - point_value(envelope, index)) * FIXED_ONE / ticks;
  }
  envelope.value = envelope.fixed >> FIXED_SHIFT;
  count_tick(envelope);
}

}  // namespace

void envelope_step(Channel& channel, const Instrument& instrument, EnvelopeKind kind) {
  EnvelopeView envelope = view_of(channel, instrument, kind);
  channel.flags |= envelope.update_flag;
  if (envelope.done) return;
  // Unsigned, so a point index that an effect pushed below 0 counts as outside the points too.
  const uint32_t index = static_cast<uint32_t>(envelope.point);
  if (index >= envelope.point_count) {
    hold_past_points(envelope);
  } else if (envelope.tick != envelope.points[index].tick) {
    glide(envelope);
  } else {
    reach_point(envelope, channel.key_off != 0);
  }
}

void envelope_set_position(Channel& channel, const Instrument& instrument, uint16_t tick) {
  EnvelopeView envelope = view_of(channel, instrument, EnvelopeKind::volume);
  if (envelope.point_count == 0) return;
  const uint32_t last = envelope.point_count - 1;
  uint32_t index = 0;
  while (index < last && tick > envelope.points[index + 1].tick) ++index;
  envelope.point = static_cast<int32_t>(index);
  if (index == last) {
    envelope.value = point_value(envelope, last);
    envelope.done = 1;
    return;
  }
  const EnvelopePoint& from = envelope.points[index];
  const EnvelopePoint& to = envelope.points[index + 1];
  const int32_t ticks = int32_t{to.tick} - from.tick;
  const int32_t slope =
      ticks > 0
          ? (point_value(envelope, index + 1) - point_value(envelope, index)) * FIXED_ONE / ticks
          : 0;
  envelope.done = 0;
  envelope.tick = tick;
  envelope.slope = slope;
  // Before a first point that lies after tick 0 the line leaves 0..64: the fixed value follows
  // it, so the segment keeps its shape, and only the value read out is held in range.
  envelope.fixed = saturate(int64_t{point_value(envelope, index)} * FIXED_ONE +
                            (int64_t{tick} - from.tick) * slope);
  envelope.value = value_of(envelope.fixed);
  envelope.point = static_cast<int32_t>(index + 1);
}
