/*
 * Encodes by keeping the same running sum that playback rebuilds, so each frame's error is
 * corrected by later steps instead of piling up.
 */
#include "tools/adpcm_encoder.h"

#include <cstdlib>

namespace {

// Small steps for quiet detail, large ones for the attacks of drums.
constexpr std::array<int8_t, XM_ADPCM_TABLE_ENTRIES> ADPCM_STEPS = {
    0, 1, 3, 6, 12, 24, 48, 80, -1, -3, -6, -12, -24, -48, -80, -120};
constexpr int BYTE_MIN = -128;
constexpr int BYTE_MAX = 127;

}  // namespace

AdpcmEncoding encode_adpcm(const std::vector<int16_t>& frames) {
  AdpcmEncoding out{ADPCM_STEPS, {}};
  out.nibbles.reserve(frames.size());
  int value = 0;
  for (int16_t frame : frames) {
    int target = frame >> 8;
    uint8_t best = 0;
    // 256 exceeds the largest possible error, 255, so the first step in range replaces it.
    int best_error = BYTE_MAX - BYTE_MIN + 1;
    for (uint8_t index = 0; index < ADPCM_STEPS.size(); ++index) {
      int next = value + ADPCM_STEPS[index];
      // Step 0 keeps the sum in range, so a candidate remains.
      if (next < BYTE_MIN || next > BYTE_MAX) continue;
      int error = std::abs(target - next);
      if (error < best_error) best = index, best_error = error;
    }
    value += ADPCM_STEPS[best];
    out.nibbles.push_back(best);
  }
  return out;
}
