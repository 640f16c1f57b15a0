// The voice update: the last step of every channel's tick, turning channel state into what
// the mixer reads. Runs on the rendering thread; allocates nothing.
#include "sequencer/voice_update.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "sequencer/auto_vibrato.h"
#include "sequencer/effect_units.h"
#include "sequencer/envelopes.h"
#include "sequencer/pitch.h"

namespace {

constexpr int32_t MAX_PANNING = 255;
constexpr int32_t PANNING_CENTRE = 128;
// The envelope's pull is (128 - distance from the centre) >> 5: 4 at the centre, 0 at the sides.
constexpr int PANNING_REACH_SHIFT = 5;
constexpr uint32_t PAIR_OFFSET = VOICE_COUNT / 2;  // channel k owns voices k and k + 32
// Volume x envelope x fadeout x global volume at full scale is 2^34; the voice gets 127.5.
constexpr double FINAL_VOLUME_SCALE = 255.0 / double(uint64_t{1} << 35);

// Level heading for one side: volume x share / 255, truncated.
int32_t side_level(int32_t volume, int64_t share) {
  return static_cast<int32_t>(int64_t{volume} * share / MAX_PANNING);
}

// The outgoing note moves to the partner voice only in its settings; the sound itself stays
// on `current`, whose targets drop to 0 so the mixer ramps it out.
Voice& hand_over(Voice& current) {
  Voice& partner =
      current.index < PAIR_OFFSET ? *(&current + PAIR_OFFSET) : *(&current - PAIR_OFFSET);
  partner.volume = current.volume;
  partner.panning = current.panning;
  partner.start_offset = current.start_offset;
  partner.right_target = current.right_target;
  partner.left_target = current.left_target;
  partner.position = current.position;
  partner.step = current.step;
  partner.ramp_right_target = current.ramp_right_target;
  partner.ramp_left_target = current.ramp_left_target;
  partner.ramp_right_increment = current.ramp_right_increment;
  partner.ramp_left_increment = current.ramp_left_increment;
  current.volume = 0;
  current.right_target = 0;
  current.left_target = 0;
  return partner;
}

void start_note(Channel& channel, const Sample& sample) {
  if (channel.voice->sample) channel.voice = &hand_over(*channel.voice);
  Voice& voice = *channel.voice;
  voice.sample = &sample;
  voice.position_fraction = 0;
  voice.direction = 0;
  voice.right_level = 0;  // levels at 0: the mixer ramps the note in
  voice.left_level = 0;
  voice.ramp_remaining = 0;
  voice.position = voice.start_offset;
  voice.start_offset = 0;
}

void update_volume(const Song& song, Channel& channel) {
  const double loudness = static_cast<double>(int64_t{channel.volume} + channel.volume_offset) *
                          channel.volume_envelope_value * channel.fadeout_volume *
                          song.global_volume * FINAL_VOLUME_SCALE;
  // Only fields pushed far outside their ranges could leave 32 bits; hold them inside.
  const double limited = std::clamp(loudness, double{INT32_MIN}, double{INT32_MAX});
  Voice& voice = *channel.voice;
  voice.volume = static_cast<int32_t>(std::nearbyint(limited));
  set_targets(voice);
}

void update_panning(Channel& channel) {
  const int64_t panning = channel.panning;
  const int64_t reach =
      (PANNING_CENTRE - std::abs(panning - PANNING_CENTRE)) >> PANNING_REACH_SHIFT;
  const int64_t moved =
      panning + (int64_t{channel.panning_envelope_value} - PANNING_ENVELOPE_CENTRE) * reach;
  Voice& voice = *channel.voice;
  voice.panning = static_cast<int32_t>(std::clamp<int64_t>(moved, 0, MAX_PANNING));
  set_targets(voice);
}

void stop_voice(Voice& voice) {
  voice.sample = nullptr;
  voice.position = 0;
  voice.position_fraction = 0;
  voice.start_offset = 0;
}

void update_frequency(const Song& song, Channel& channel) {
  // A zero sum has no frequency in Amiga mode; the voice keeps its step in both modes.
  if (int64_t{channel.period} + channel.period_offset == 0) return;
  channel.voice->step = frequency_step(
      period_frequency(song, channel.period, channel.period_offset), output_rate_of(song));
}

}  // namespace

void set_targets(Voice& voice) {
  voice.right_target = side_level(voice.volume, voice.panning);
  voice.left_target = side_level(voice.volume, int64_t{MAX_PANNING} - voice.panning);
}

void update_voice(const Song& song, Channel& channel, const Sample& sample,
                  const Instrument& instrument) {
  auto_vibrato_step(channel, instrument);
  if (channel.flags & START_NOTE) start_note(channel, sample);
  channel.volume = std::clamp(channel.volume, 0, MAX_CHANNEL_VOLUME);
  if (channel.flags & UPDATE_VOLUME) update_volume(song, channel);
  if (channel.flags & UPDATE_PANNING) update_panning(channel);
  if (channel.flags & STOP_VOICE) stop_voice(*channel.voice);
  if (channel.flags & UPDATE_FREQUENCY) update_frequency(song, channel);
}
