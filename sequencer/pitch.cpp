// Periods to frequencies in both frequency modes. Both formulas run in double precision on
// single-precision constants, so every machine hears the same pitch.
#include "sequencer/pitch.h"

#include <algorithm>
#include <cmath>

#include "sequencer/voice_update.h"

namespace {

// Both modes grow their pitch from the Amiga period of note 132.
constexpr double PITCH_BASE = 13.375;

// Linear mode: note 48 (period 4608) is the reference pitch, 768 periods to an octave.
constexpr int64_t LINEAR_BASE_PERIOD = 4608;
constexpr float LINEAR_OCTAVE_RECIPROCAL = 0.0013020834f;  // 1/768 in single precision
constexpr float LINEAR_SCALE = 625.2710571f;  // with PITCH_BASE: C-4 plays at about 8363 Hz

// Amiga mode: the Paula clock as the format's trackers use it.
constexpr int64_t AMIGA_CLOCK = 14317056;

constexpr uint32_t STEP_FRACTION_BITS = 32;

// Amiga periods: note 132 - 12 k has period 13.375 x 2^k; 48 (C-4) gives 1712.
constexpr int32_t AMIGA_TOP_NOTE = 132;
constexpr float SEMITONE_RECIPROCAL = 0.083333336f;  // 1/12 in single precision
// Far beyond any note's period, yet safe to scale by a finetune in 64 bits and to add offsets.
constexpr double AMIGA_PERIOD_LIMIT = 1 << 30;
constexpr int FINETUNE_BITS = 7;  // finetune counts in 1/128 semitone

// Linear mode: 64 periods to a semitone, finetune in half periods.
constexpr int32_t LINEAR_TOP_PERIOD = 7680;
constexpr int32_t LINEAR_SEMITONE = 64;
constexpr int32_t LINEAR_FINETUNE_DIVISOR = 2;

// The unfinetuned Amiga period of a note; notes far outside the playable range are held at a
// period that no arithmetic on it can overflow.
int32_t plain_amiga_period(int64_t note) {
  const double octaves = static_cast<double>(AMIGA_TOP_NOTE - note) * double{SEMITONE_RECIPROCAL};
  const double period = std::min(PITCH_BASE * std::exp2(octaves), AMIGA_PERIOD_LIMIT);
  return static_cast<int32_t>(std::nearbyint(period));
}

int32_t limit_frequency(double frequency, int32_t ceiling) {
  const double limited = std::clamp(frequency, double{MIN_FREQUENCY}, static_cast<double>(ceiling));
  return static_cast<int32_t>(std::nearbyint(limited));
}

}  // namespace

int32_t period_frequency(const Song& song, int32_t period, int32_t period_offset) {
  if (song.module->flags & LINEAR_FREQUENCIES) {
    // The offset enters with the sign opposite to the period's: positive raises the pitch.
    const int64_t distance = LINEAR_BASE_PERIOD - period + int64_t{period_offset};
    const double exponent = static_cast<double>(distance) * double{LINEAR_OCTAVE_RECIPROCAL};
    return limit_frequency(PITCH_BASE * std::exp2(exponent) * double{LINEAR_SCALE},
                           max_frequency(song));
  }
  const int64_t sum = int64_t{period} + period_offset;
  const int32_t ceiling = max_frequency(song);
  if (sum == 0) return ceiling;
  // Negative sums give negative frequencies, which the floor catches like tiny ones.
  const int64_t frequency = AMIGA_CLOCK / sum;
  return static_cast<int32_t>(std::clamp<int64_t>(frequency, MIN_FREQUENCY, ceiling));
}

uint64_t frequency_step(int32_t frequency, uint32_t rate) {
  return (static_cast<uint64_t>(frequency) << STEP_FRACTION_BITS) / rate;
}

int32_t amiga_period(int32_t note, int32_t finetune) {
  const int64_t neighbour = finetune >= 0 ? int64_t{note} + 1 : int64_t{note} - 1;
  const int32_t base = plain_amiga_period(note);
  const int64_t span = int64_t{plain_amiga_period(neighbour)} - base;
  // The shift rounds towards minus infinity: upward finetunes (a falling span) round down.
  return static_cast<int32_t>(base + ((std::abs(finetune) * span) >> FINETUNE_BITS));
}

int32_t period_of_note(const Song& song, int32_t note, int32_t finetune) {
  if (!(song.module->flags & LINEAR_FREQUENCIES)) return amiga_period(note, finetune);
  const int64_t period =
      LINEAR_TOP_PERIOD - int64_t{LINEAR_SEMITONE} * note - finetune / LINEAR_FINETUNE_DIVISOR;
  return static_cast<int32_t>(std::clamp<int64_t>(period, INT32_MIN, INT32_MAX));
}
