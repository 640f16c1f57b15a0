// The instruments of the built-in tune, synthesized: drums, bass, arpeggio, pad, lead and echo.
#pragma once

#include <cstdint>
#include <vector>

#include "module/xm_writer.h"

// Instrument numbers as the patterns use them (1-based).
enum BuiltinInstrument : uint8_t {
  KICK = 1,  // 8-bit, one-shot
  SNARE,     // 4-bit packed, one-shot
  HAT,       // 4-bit packed, one-shot
  BASS,      // 16-bit, forward loop, volume envelope with sustain
  ARP,       // 8-bit, forward loop, plucked volume envelope
  PAD,       // 16-bit, ping-pong loop, volume envelope with sustain and loop, panning envelope
  LEAD,      // 8-bit, forward loop over a pulse-width sweep, volume envelope with sustain
  ECHO,      // 8-bit, forward loop, the lead's envelope, quieter and to the right
};

// In instrument-number order.
std::vector<XmInstrument> compose_instruments();
