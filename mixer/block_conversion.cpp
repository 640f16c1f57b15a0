#include "mixer/block_conversion.h"

#include <cmath>

#include "mixer/ring_layout.h"

namespace {

constexpr float SAMPLE_MAX = 32767.0f;
constexpr float SAMPLE_MIN = -32768.0f;
constexpr uint32_t LEVEL_SHIFT = 10;  // a sum of BLOCK_FRAMES values -> their mean
constexpr uint32_t LEFT_LEVEL_SHIFT = 16;
static_assert(BLOCK_FRAMES == 1u << LEVEL_SHIFT);

// Rounding after clamping gives the same as clamping after rounding, since both bounds are
// integers, and keeps lrint away from values it cannot represent. NaN becomes silence.
int32_t round_and_clamp(float value) {
  if (value >= SAMPLE_MAX) return static_cast<int32_t>(SAMPLE_MAX);
  if (value <= SAMPLE_MIN) return static_cast<int32_t>(SAMPLE_MIN);
  if (value != value) return 0;
  return static_cast<int32_t>(std::lrint(value));
}

// At unity the scaling is the identity; skipping it saves a division per sample.
int32_t scale(int32_t sample, int32_t volume_divisor) {
  if (volume_divisor == UNITY_VOLUME_DIVISOR) return sample;
  return sample * UNITY_VOLUME_DIVISOR / volume_divisor;
}

}  // namespace

uint32_t convert_block(const MixFrame* mix, int16_t* out, int32_t volume_divisor) {
  if (volume_divisor < UNITY_VOLUME_DIVISOR) volume_divisor = UNITY_VOLUME_DIVISOR;
  uint32_t left_sum = 0;
  uint32_t right_sum = 0;
  for (uint32_t k = 0; k < BLOCK_FRAMES; ++k) {
    const int32_t left = scale(round_and_clamp(mix[k].left), volume_divisor);
    const int32_t right = scale(round_and_clamp(mix[k].right), volume_divisor);
    out[2 * k] = static_cast<int16_t>(left);
    out[2 * k + 1] = static_cast<int16_t>(right);
    left_sum += static_cast<uint32_t>(std::abs(left));
    right_sum += static_cast<uint32_t>(std::abs(right));
  }
  return ((left_sum >> LEVEL_SHIFT) << LEFT_LEVEL_SHIFT) | (right_sum >> LEVEL_SHIFT);
}
