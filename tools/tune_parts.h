// The parts of the built-in tune, one bar (or one phrase) at a time: drums, bass, arpeggio, pad,
// and the lead with its echo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "tools/tune_timeline.h"

constexpr size_t TUNE_CHANNELS = 8;
constexpr size_t KICK_CH = 0, SNARE_CH = 1, HAT_CH = 2, BASS_CH = 3, ARP_CH = 4, PAD_CH = 5,
                 LEAD_CH = 6, ECHO_CH = 7;
constexpr size_t BAR_ROWS = 16;  // four beats of four rows

struct Chord {
  const char* bass;  // root, in the bass register
  const char* pad;   // root of the pad's root and fifth
  const char* arp;   // lowest note of the arpeggio
  uint8_t spread;    // arpeggio parameter: the semitones of the two notes above it
};

enum class DrumBar {
  NONE,
  HATS,            // off-beat hats, a roll at the end
  HAT_ROLLS,       // hats alone, rolling on every beat
  FOUR_ON_FLOOR,   // a kick on every beat under the hats
  GROOVE,          // kick, snare on two and four, hats
  GROOVE_FILL,     // the groove with a flam and a hat roll leading on
  HALF_TIME,       // snare on three, busier hats
  HALF_TIME_FILL,  // half time, snares at the end
  RISE,            // a kick on every beat, snare eighths swelling
  RISE_FAST,       // the same in sixteenths
  ROLL,            // the groove's first half, then a swelling snare roll
};
void drums(Timeline& t, size_t bar_row, DrumBar bar);

enum class BassBar {
  NONE,
  PULSE,        // a syncopated root, octave and fifth figure
  PULSE_GLIDE,  // the figure, its first note reached by a slide
  DIVE,         // the figure, its last note diving down
  HELD,         // the root held, sliding up an octave
  RISE,         // the root held and bending up all bar
};
void bass(Timeline& t, size_t bar_row, const Chord& chord, BassBar bar);

enum class ArpBar { NONE, EIGHTHS, SYNCOPATED };
void arpeggio(Timeline& t, size_t bar_row, const Chord& chord, ArpBar bar, uint8_t volume);

// One chord on the pad, released before the next bar so that it breathes.
void pad(Timeline& t, size_t bar_row, const Chord& chord);

// One note of the lead: from `row` (of its section) for `rows` rows. Long notes get vibrato
// after their onset.
enum NoteStyle : uint8_t {
  PLAIN = 0,
  GLIDE = 1,    // reached by tone portamento from the note before
  FADE = 2,     // slides out over its second half
  RELEASE = 4,  // keyed off on its last row
};
struct MelodyNote {
  size_t row;
  const char* name;
  size_t rows;
  uint8_t style = PLAIN;
};
// The notes on the lead channel from `section_row` on, and their echo a little later and
// quieter on the echo channel.
void melody(Timeline& t, size_t section_row, std::span<const MelodyNote> notes);
