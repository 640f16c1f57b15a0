// The instruments of the built-in tune, synthesized: drums, bass, pad, lead and arpeggio.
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
  PAD,       // 16-bit, ping-pong loop, volume envelope with sustain and loop, panning envelope
  LEAD,      // 8-bit, forward loop, volume envelope with sustain, auto-vibrato
  ARP,       // 8-bit, forward loop, plucked volume envelope
};

// In instrument-number order.
std::vector<XmInstrument> compose_instruments();
