// The volume column: what each command does at tick 0 of a row and at every later tick, as
// two tables indexed by the high nibble of the volume byte. No result is clamped here; the
// voice update clamps volume and panning.
#include "sequencer/volume_column.h"

#include <algorithm>
#include <climits>

#include "sequencer/nibbles.h"
#include "sequencer/oscillators.h"

namespace {

constexpr uint8_t VOLUME_SET_FIRST = 0x10;
constexpr uint8_t VOLUME_SET_LAST = 0x50;
constexpr int32_t NIBBLE_SCALE = 16;  // Cx and Fx scale their nibble by 16

// One entry per high nibble of the volume byte.
using VolumeColumnWork = void (*)(Channel& channel, uint8_t v);

void no_volume_work(Channel&, uint8_t) {}
void set_volume(Channel& channel, uint8_t v) {
  if (v >= VOLUME_SET_FIRST && v <= VOLUME_SET_LAST) channel.volume = v - VOLUME_SET_FIRST;
}
// The slides serve both tables: at tick 0 the volume flag is already set anyway.
void volume_down(Channel& channel, uint8_t v) {
  channel.volume -= low_nibble(v);
  channel.flags |= UPDATE_VOLUME;
}
void volume_up(Channel& channel, uint8_t v) {
  channel.volume += low_nibble(v);
  channel.flags |= UPDATE_VOLUME;
}
void set_vibrato_speed(Channel& channel, uint8_t v) {
  channel.vibrato_speed = low_nibble(v);
}
void set_vibrato_depth(Channel& channel, uint8_t v) {
  channel.vibrato_depth = low_nibble(v);
}
void set_panning(Channel& channel, uint8_t v) {
  channel.panning = low_nibble(v) * NIBBLE_SCALE;
  channel.flags |= UPDATE_PANNING;
}
// Unclamped, so hours of one direction could walk past 32 bits: held at the edge instead.
int32_t slide_panning(int32_t panning, int32_t delta) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{panning} + delta, INT32_MIN, INT32_MAX));
}
void panning_left(Channel& channel, uint8_t v) {
  channel.panning = slide_panning(channel.panning, -low_nibble(v));
  channel.flags |= UPDATE_PANNING;
}
void panning_right(Channel& channel, uint8_t v) {
  channel.panning = slide_panning(channel.panning, low_nibble(v));
  channel.flags |= UPDATE_PANNING;
}
void tone_portamento(Channel& channel, uint8_t v) {
  if (low_nibble(v) != 0) channel.portamento_speed = low_nibble(v) * NIBBLE_SCALE;
  channel.flags &= ~START_NOTE;
  channel.portamento_target = channel.note_period;
}

constexpr VolumeColumnWork VOLUME_COLUMN_ROW_START[16] = {
    no_volume_work,     // 0x00..0x0F
    set_volume,         // 0x10..0x1F
    set_volume,         // 0x20..0x2F
    set_volume,         // 0x30..0x3F
    set_volume,         // 0x40..0x4F
    set_volume,         // 0x50 only
    volume_down,        // 0x60..0x6F, again on later ticks
    volume_up,          // 0x70..0x7F, again on later ticks
    volume_down,        // 0x80..0x8F, fine: tick 0 only
    volume_up,          // 0x90..0x9F, fine: tick 0 only
    set_vibrato_speed,  // 0xA0..0xAF
    set_vibrato_depth,  // 0xB0..0xBF, the vibrato runs on later ticks
    set_panning,        // 0xC0..0xCF
    panning_left,       // 0xD0..0xDF, again on later ticks
    panning_right,      // 0xE0..0xEF, again on later ticks
    tone_portamento,    // 0xF0..0xFF, the slide runs on later ticks
};

// The volume column at later ticks.

// Bx sets the depth on every tick, 0 included, so the phase runs on even at depth 0.
void vibrato_tick(Channel& channel, uint8_t v) {
  channel.vibrato_depth = low_nibble(v);
  vibrato_step(channel);
  vibrato_advance(channel);
}
void tone_portamento_tick(Channel& channel, uint8_t) {
  tone_portamento_step(channel);
}

constexpr VolumeColumnWork VOLUME_COLUMN_TICK[16] = {
    no_volume_work,        // 0x00..0x0F
    no_volume_work,        // 0x10..0x1F set volume: tick 0 only
    no_volume_work,        // 0x20..0x2F
    no_volume_work,        // 0x30..0x3F
    no_volume_work,        // 0x40..0x4F
    no_volume_work,        // 0x50..0x5F
    volume_down,           // 0x60..0x6F
    volume_up,             // 0x70..0x7F
    no_volume_work,        // 0x80..0x8F fine slide: tick 0 only
    no_volume_work,        // 0x90..0x9F fine slide: tick 0 only
    no_volume_work,        // 0xA0..0xAF vibrato speed: tick 0 only
    vibrato_tick,          // 0xB0..0xBF
    no_volume_work,        // 0xC0..0xCF set panning: tick 0 only
    panning_left,          // 0xD0..0xDF
    panning_right,         // 0xE0..0xEF
    tone_portamento_tick,  // 0xF0..0xFF
};

}  // namespace

void volume_column_row_start(Channel& channel, uint8_t volume) {
  VOLUME_COLUMN_ROW_START[high_nibble(volume)](channel, volume);
}

void volume_column_tick(Channel& channel, uint8_t volume) {
  VOLUME_COLUMN_TICK[high_nibble(volume)](channel, volume);
}
