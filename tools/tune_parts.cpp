#include "tools/tune_parts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "module/effect_numbers.h"
#include "module/song.h"
#include "tools/builtin_instruments.h"

namespace {

constexpr uint8_t DRUM_NOTE = note("C-4");  // the drums play at their recorded pitch
constexpr uint8_t OCTAVE = 12, FIFTH = 7;

// Retrigger parameters: the volume code (high nibble) and the interval in ticks (low nibble).
constexpr uint8_t RETRIGGER_EVERY_2 = 0x02;         // three hits a row at speed 6
constexpr uint8_t RETRIGGER_EVERY_3 = 0x03;         // two hits a row
constexpr uint8_t RETRIGGER_LOUDER_EVERY_2 = 0xA2;  // each hit two steps louder

void kick(Timeline& t, size_t row, uint8_t volume = 0) {
  t.play(row, KICK_CH, DRUM_NOTE, KICK, volume == 0 ? 0 : set_volume(volume));
}
void snare(Timeline& t, size_t row, uint8_t volume = 0) {
  t.play(row, SNARE_CH, DRUM_NOTE, SNARE, volume == 0 ? 0 : set_volume(volume));
}
void hat(Timeline& t, size_t row, uint8_t volume, uint8_t retrigger = 0) {
  t.play(row, HAT_CH, DRUM_NOTE, HAT, set_volume(volume));
  if (retrigger != 0) t.effect(row, HAT_CH, EFFECT_MULTI_RETRIGGER, retrigger);
}

// Eighths with the off-beats on top, the drive of the groove.
void offbeat_hats(Timeline& t, size_t bar_row, size_t until = BAR_ROWS) {
  constexpr uint8_t ON_BEAT = 22, OFF_BEAT = 44;
  for (size_t r = 0; r < until; r += 2) hat(t, bar_row + r, r % 4 == 0 ? ON_BEAT : OFF_BEAT);
}

void groove(Timeline& t, size_t bar_row) {
  constexpr uint8_t PUSH = 40;  // a softer kick a sixteenth before the last snare
  kick(t, bar_row);
  kick(t, bar_row + 8);
  kick(t, bar_row + 11, PUSH);
  snare(t, bar_row + 4);
  snare(t, bar_row + 12);
  offbeat_hats(t, bar_row);
}

void half_time(Timeline& t, size_t bar_row, size_t until) {
  constexpr uint8_t ACCENT = 40, GHOST = 16;
  kick(t, bar_row);
  kick(t, bar_row + 10);
  if (until > 8) snare(t, bar_row + 8);
  for (size_t r = 0; r < until; ++r) {
    bool roll = r % 8 == 6;  // a short roll before the snare and before the bar line
    hat(t, bar_row + r, r % 2 == 0 ? ACCENT : GHOST, roll ? RETRIGGER_EVERY_3 : 0);
  }
}

// Snare hits swelling from `from` to `to` (volume), one every `step` rows from `first`.
void snare_swell(Timeline& t, size_t bar_row, size_t first, size_t step, uint8_t from, uint8_t to) {
  size_t hits = (BAR_ROWS - first + step - 1) / step;
  for (size_t i = 0; i < hits; ++i) {
    auto volume = static_cast<uint8_t>(from + (to - from) * i / (hits > 1 ? hits - 1 : 1));
    snare(t, bar_row + first + i * step, volume);
  }
}

}  // namespace

void drums(Timeline& t, size_t bar_row, DrumBar bar) {
  constexpr uint8_t FLAM = 24, ROLL_HAT = 32, ROLLING_HAT = 28;
  constexpr uint8_t FLAM_DELAY = 3;  // ticks
  switch (bar) {
    case DrumBar::NONE:
      break;
    case DrumBar::HATS:
      offbeat_hats(t, bar_row, BAR_ROWS - 2);
      hat(t, bar_row + 14, ROLL_HAT, RETRIGGER_EVERY_2);
      break;
    case DrumBar::HAT_ROLLS:
      offbeat_hats(t, bar_row);
      for (size_t r = 3; r < BAR_ROWS; r += 4) hat(t, bar_row + r, ROLLING_HAT, RETRIGGER_EVERY_3);
      break;
    case DrumBar::FOUR_ON_FLOOR:
      for (size_t r = 0; r < BAR_ROWS; r += 4) kick(t, bar_row + r);
      offbeat_hats(t, bar_row);
      break;
    case DrumBar::GROOVE:
      groove(t, bar_row);
      break;
    case DrumBar::GROOVE_FILL:
      groove(t, bar_row);
      // A quiet second snare a few ticks after the last one, and a hat roll into the bar line.
      snare(t, bar_row + 13, FLAM);
      t.effect(bar_row + 13, SNARE_CH, EFFECT_EXTENDED, extended(EXTENDED_NOTE_DELAY, FLAM_DELAY));
      hat(t, bar_row + 15, ROLL_HAT, RETRIGGER_EVERY_2);
      break;
    case DrumBar::HALF_TIME:
      half_time(t, bar_row, BAR_ROWS);
      break;
    case DrumBar::HALF_TIME_FILL:
      half_time(t, bar_row, 12);
      snare(t, bar_row + 12);
      snare(t, bar_row + 14, 40);
      snare(t, bar_row + 15, 50);
      break;
    case DrumBar::RISE:
      for (size_t r = 0; r < BAR_ROWS; r += 4) kick(t, bar_row + r);
      snare_swell(t, bar_row, 0, 2, 16, 40);
      offbeat_hats(t, bar_row);
      break;
    case DrumBar::RISE_FAST:
      for (size_t r = 0; r < BAR_ROWS; r += 4) kick(t, bar_row + r);
      snare_swell(t, bar_row, 0, 1, 24, 54);
      offbeat_hats(t, bar_row);
      break;
    case DrumBar::ROLL:
      kick(t, bar_row);
      kick(t, bar_row + 8);
      snare(t, bar_row + 4);
      offbeat_hats(t, bar_row, 8);
      snare_swell(t, bar_row, 8, 1, 24, 52);
      for (size_t r = 12; r < BAR_ROWS; ++r) {
        t.effect(bar_row + r, SNARE_CH, EFFECT_MULTI_RETRIGGER, RETRIGGER_LOUDER_EVERY_2);
      }
      break;
  }
}

void bass(Timeline& t, size_t bar_row, const Chord& chord, BassBar bar) {
  constexpr uint8_t GLIDE_SPEED = 0x40;  // four semitones a tick: a slap, not a swoop
  constexpr uint8_t DIVE_SPEED = 0x10;   // a semitone a tick
  constexpr uint8_t OCTAVE_SLIDE = 0x06;
  constexpr uint8_t BEND_SPEED = 0x02;
  constexpr uint8_t STACCATO = 3;  // ticks before the cut
  constexpr uint8_t GHOST = 30;
  constexpr uint8_t HELD_VOLUME = 34;  // a held saw is louder than the plucked figure
  const uint8_t root = note(chord.bass);
  if (bar == BassBar::NONE) return;
  if (bar == BassBar::HELD || bar == BassBar::RISE) {
    t.play(bar_row, BASS_CH, root, BASS);
    if (bar == BassBar::HELD) {
      t.at(bar_row, BASS_CH).volume = set_volume(HELD_VOLUME);
      t.at(bar_row + 8, BASS_CH).note = root + OCTAVE;
      t.effect(bar_row + 8, BASS_CH, EFFECT_TONE_PORTAMENTO, OCTAVE_SLIDE);
      for (size_t r = 9; r < BAR_ROWS; ++r)
        t.effect(bar_row + r, BASS_CH, EFFECT_TONE_PORTAMENTO, 0);
    } else {
      for (size_t r = 4; r < BAR_ROWS; ++r) {
        t.effect(bar_row + r, BASS_CH, EFFECT_PORTAMENTO_UP, r == 4 ? BEND_SPEED : 0);
      }
    }
    return;
  }
  const std::array<std::pair<size_t, uint8_t>, 7> figure = {{{0, root},
                                                             {3, root},
                                                             {6, root + OCTAVE},
                                                             {8, root},
                                                             {10, root},
                                                             {12, root + FIFTH},
                                                             {14, root + OCTAVE}}};
  for (auto [r, n] : figure) t.play(bar_row + r, BASS_CH, n, BASS);
  t.at(bar_row + 10, BASS_CH).volume = set_volume(GHOST);
  t.effect(bar_row + 10, BASS_CH, EFFECT_EXTENDED, extended(EXTENDED_NOTE_CUT, STACCATO));
  if (bar == BassBar::PULSE_GLIDE) {
    t.at(bar_row, BASS_CH).instrument = 0;
    t.effect(bar_row, BASS_CH, EFFECT_TONE_PORTAMENTO, GLIDE_SPEED);
  } else if (bar == BassBar::DIVE) {
    t.effect(bar_row + 14, BASS_CH, EFFECT_PORTAMENTO_DOWN, DIVE_SPEED);
    t.effect(bar_row + 15, BASS_CH, EFFECT_PORTAMENTO_DOWN, 0);
  }
}

void arpeggio(Timeline& t, size_t bar_row, const Chord& chord, ArpBar bar, uint8_t volume) {
  constexpr std::array<size_t, 6> SYNCOPATED_ROWS = {0, 3, 6, 8, 11, 14};
  if (bar == ArpBar::NONE) return;
  const uint8_t base = note(chord.arp);
  if (bar == ArpBar::EIGHTHS) {
    for (size_t r = 0; r < BAR_ROWS; r += 2)
      t.play(bar_row + r, ARP_CH, base, ARP, set_volume(volume));
  } else {
    for (size_t r : SYNCOPATED_ROWS) t.play(bar_row + r, ARP_CH, base, ARP, set_volume(volume));
  }
  // The chord comes from cycling the three notes every tick, so every row carries the effect.
  for (size_t r = 0; r < BAR_ROWS; ++r)
    t.effect(bar_row + r, ARP_CH, EFFECT_ARPEGGIO, chord.spread);
}

void pad(Timeline& t, size_t bar_row, const Chord& chord) {
  constexpr size_t RELEASE_ROW = 14;
  t.play(bar_row, PAD_CH, note(chord.pad), PAD);
  t.at(bar_row + RELEASE_ROW, PAD_CH).note = NOTE_KEY_OFF;
}

namespace {

constexpr size_t ECHO_ROWS = 2;          // the echo follows two rows ...
constexpr uint8_t ECHO_DELAY_TICKS = 3;  // ... and three ticks behind the lead
constexpr uint8_t ECHO_VOLUME = 16;

// One voice of the melody: the lead itself, or its echo.
void voice(Timeline& t, size_t channel, size_t section_row, std::span<const MelodyNote> notes,
           bool is_echo) {
  constexpr size_t VIBRATO_FROM = 3;       // rows into a note before the vibrato starts
  constexpr size_t LONG_NOTE = 6;          // rows
  constexpr uint8_t VIBRATO_PARAM = 0x52;  // speed 5, depth 2
  constexpr uint8_t GLIDE_SPEED = 0x10;    // a semitone a tick
  constexpr uint8_t SHORT_FADE = 0x02, LONG_FADE = 0x01;  // volume down a tick
  const size_t shift = section_row + (is_echo ? ECHO_ROWS : 0);
  for (const MelodyNote& n : notes) {
    const size_t row = shift + n.row, end = row + n.rows;
    if (n.style & GLIDE) {
      // Legato: no instrument number, so the envelope goes on.
      t.at(row, channel).note = note(n.name);
      t.effect(row, channel, EFFECT_TONE_PORTAMENTO, GLIDE_SPEED);
    } else if (is_echo) {
      t.play(row, channel, note(n.name), ECHO, set_volume(ECHO_VOLUME));
      t.effect(row, channel, EFFECT_EXTENDED, extended(EXTENDED_NOTE_DELAY, ECHO_DELAY_TICKS));
    } else {
      t.play(row, channel, note(n.name), LEAD);
    }
    const bool vibrato = n.rows >= LONG_NOTE;
    // A fade under a vibrato starts after the vibrato has set its speed and depth.
    const size_t fade_start = vibrato ? std::max(n.rows / 2, VIBRATO_FROM + 1) : n.rows / 2;
    const size_t fade_from = (n.style & FADE) ? row + fade_start : end;
    const uint8_t fade = n.rows >= 2 * LONG_NOTE ? LONG_FADE : SHORT_FADE;
    for (size_t r = row + 1; r < end; ++r) {
      bool vibrating = vibrato && r >= row + VIBRATO_FROM;
      // The first vibrato row sets depth and speed; the rest repeat them from memory.
      if (r >= fade_from) {
        t.effect(r, channel, vibrating ? EFFECT_VIBRATO_VOLUME_SLIDE : EFFECT_VOLUME_SLIDE,
                 r == fade_from ? fade : 0);
      } else if (vibrating) {
        t.effect(r, channel, EFFECT_VIBRATO, r == row + VIBRATO_FROM ? VIBRATO_PARAM : 0);
      }
    }
    if (n.style & RELEASE) t.at(end - 1, channel).note = NOTE_KEY_OFF;
  }
}

}  // namespace

void melody(Timeline& t, size_t section_row, std::span<const MelodyNote> notes) {
  voice(t, LEAD_CH, section_row, notes, false);
  voice(t, ECHO_CH, section_row, notes, true);
}
