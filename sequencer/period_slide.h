// Period arithmetic for slides that can run unbounded.
#pragma once

#include <algorithm>
#include <cstdint>

// Portamento down and the fine slides have no limit of their own, so hours of sliding would
// overflow 32 bits. Far inside that range the pitch is already pinned: a large period plays
// at the 100 Hz floor (Amiga: 14317056 / 2^30 is 0; linear: the exponent is hugely negative),
// and a large negative one at the 100 Hz floor in Amiga mode (a negative frequency) but at the
// frequency ceiling in linear mode (the exponent is hugely positive). The bound leaves room
// for the offsets the voice update adds on top.
constexpr int64_t PERIOD_LIMIT = int64_t{1} << 30;

// period + delta, held inside +-PERIOD_LIMIT.
inline int32_t slide_period(int32_t period, int64_t delta) {
  return static_cast<int32_t>(std::clamp(int64_t{period} + delta, -PERIOD_LIMIT, PERIOD_LIMIT));
}
