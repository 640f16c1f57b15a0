#include "tools/builtin_tune.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "tools/builtin_instruments.h"

namespace {

constexpr uint16_t CHANNELS = 8;
constexpr uint16_t SPEED = 6;
constexpr uint16_t BPM = 125;
constexpr size_t BAR_ROWS = 16;
constexpr size_t PATTERN_ROWS = 64;
constexpr size_t INTRO_ROWS = 32;

// Channels.
constexpr size_t KICK_CH = 0, SNARE_CH = 1, HAT_CH = 2, BASS_CH = 3, PAD_LOW_CH = 4,
                 PAD_HIGH_CH = 5, ARP_CH = 6, LEAD_CH = 7;

// Effect numbers.
constexpr uint8_t ARPEGGIO = 0x0;
constexpr uint8_t PORTA_UP = 0x1;
constexpr uint8_t PORTA_DOWN = 0x2;
constexpr uint8_t TONE_PORTA = 0x3;
constexpr uint8_t VIBRATO = 0x4;
constexpr uint8_t SET_PANNING = 0x8;
constexpr uint8_t VOLUME_SLIDE = 0xA;
constexpr uint8_t POSITION_JUMP = 0xB;
constexpr uint8_t SET_VOLUME = 0xC;
constexpr uint8_t PATTERN_BREAK = 0xD;
constexpr uint8_t SET_TEMPO = 0xF;

// Volume column: set volume 0..64 is 0x10 + v.
constexpr uint8_t VOLUME_COLUMN_SET = 0x10;
constexpr uint8_t KEY_OFF = 97;

constexpr uint8_t MINOR_TRIAD = 0x37;  // arpeggio: +3 and +7 semitones
constexpr uint8_t MAJOR_TRIAD = 0x47;  // +4 and +7

constexpr uint8_t volume(uint8_t v) {
  return VOLUME_COLUMN_SET + v;
}

// "A-4", "G#3": the pattern note (1 = C-0).
constexpr uint8_t note(std::string_view name) {
  constexpr std::array<int, 7> SEMITONE = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  constexpr int NOTES_PER_OCTAVE = 12;
  int semitone = SEMITONE[name[0] - 'A'] + (name[1] == '#' ? 1 : 0);
  int octave = name[2] - '0';
  return static_cast<uint8_t>(octave * NOTES_PER_OCTAVE + semitone + 1);
}

struct Chord {
  const char* bass;
  const char* pad_low;
  const char* pad_high;
  const char* arp;
  uint8_t triad;
};

const Chord AM = {"A-2", "C-4", "E-4", "A-4", MINOR_TRIAD};
const Chord F = {"F-2", "C-4", "F-4", "F-4", MAJOR_TRIAD};
const Chord C = {"C-3", "E-4", "G-4", "C-5", MAJOR_TRIAD};
const Chord G = {"G-2", "D-4", "G-4", "G-4", MAJOR_TRIAD};
const Chord DM = {"D-3", "D-4", "F-4", "D-5", MINOR_TRIAD};
const Chord E = {"E-2", "E-4", "G#4", "E-4", MAJOR_TRIAD};

// One melody note: from `row`, for `rows` rows. Long notes get vibrato after their onset;
// `glide` reaches the note by tone portamento; `fade` slides it out; `release` keys it off.
struct MelodyNote {
  size_t row;
  const char* name;
  size_t rows;
  bool glide = false;
  bool fade = false;
  bool release = false;
};

struct Writer {
  XmPattern& pattern;
  XmCell& at(size_t row, size_t channel) { return pattern.at(row, channel); }
  void play(size_t row, size_t channel, const char* name, uint8_t instrument, uint8_t vol = 0) {
    XmCell& cell = at(row, channel);
    cell.note = note(name);
    cell.instrument = instrument;
    cell.volume = vol;
  }
  void effect(size_t row, size_t channel, uint8_t effect, uint8_t parameter) {
    at(row, channel).effect = effect;
    at(row, channel).parameter = parameter;
  }
};

XmPattern empty_pattern(size_t rows) {
  XmPattern pattern;
  pattern.rows.assign(rows, std::vector<XmCell>(CHANNELS));
  return pattern;
}

// Kick on the beats 1 and 3, snare on 2 and 4, hats on the eighths. A bar that leads somewhere
// adds an off-beat kick and a ghost snare, or a whole snare roll that swells into the next.
enum class BarEnd { PLAIN, LEADING, ROLL };

void drums(Writer& w, size_t bar_row, BarEnd end) {
  constexpr uint8_t HAT_ON_BEAT = 32, HAT_OFF_BEAT = 20, GHOST_SNARE = 18, SOFT_KICK = 48;
  constexpr uint8_t HAT_ACCENT = 0x30;
  constexpr size_t ROLL_FROM = 8;
  constexpr uint8_t ROLL_SOFTEST = 14, ROLL_SWELL = 4;  // volume, and its rise a row
  w.play(bar_row, KICK_CH, "C-4", KICK);
  w.play(bar_row + 8, KICK_CH, "C-4", KICK);
  w.play(bar_row + 4, SNARE_CH, "C-4", SNARE);
  w.play(bar_row + 12, SNARE_CH, "C-4", SNARE);
  for (size_t r = 0; r < BAR_ROWS; r += 2) {
    w.play(bar_row + r, HAT_CH, "C-4", HAT, volume(r % 4 == 0 ? HAT_ON_BEAT : HAT_OFF_BEAT));
  }
  if (end == BarEnd::LEADING) {
    w.play(bar_row + 10, KICK_CH, "C-4", KICK, volume(SOFT_KICK));
    w.play(bar_row + 15, SNARE_CH, "C-4", SNARE, volume(GHOST_SNARE));
    w.effect(bar_row + 14, HAT_CH, SET_VOLUME, HAT_ACCENT);
  } else if (end == BarEnd::ROLL) {
    for (size_t r = ROLL_FROM; r < BAR_ROWS; ++r) {
      auto swell = static_cast<uint8_t>(ROLL_SOFTEST + ROLL_SWELL * (r - ROLL_FROM));
      w.play(bar_row + r, SNARE_CH, "C-4", SNARE, volume(swell));
    }
  }
}

// A syncopated root-and-octave figure.
void bass(Writer& w, size_t bar_row, const Chord& chord) {
  const char* root = chord.bass;
  char octave_up[] = {root[0], root[1], static_cast<char>(root[2] + 1), 0};
  const std::array<std::pair<size_t, const char*>, 6> figure = {
      {{0, root}, {3, root}, {6, octave_up}, {8, root}, {11, root}, {14, octave_up}}};
  for (auto [r, name] : figure) w.play(bar_row + r, BASS_CH, name, BASS);
}

// Two sustained chord tones, released before the next chord so they breathe.
void pads(Writer& w, size_t bar_row, const Chord& chord) {
  constexpr size_t RELEASE_ROW = 12;
  w.play(bar_row, PAD_LOW_CH, chord.pad_low, PAD);
  w.play(bar_row, PAD_HIGH_CH, chord.pad_high, PAD);
  w.at(bar_row + RELEASE_ROW, PAD_LOW_CH).note = KEY_OFF;
  w.at(bar_row + RELEASE_ROW, PAD_HIGH_CH).note = KEY_OFF;
}

// Plucked eighths that spell the chord with the arpeggio effect.
void arpeggio(Writer& w, size_t bar_row, const Chord& chord) {
  for (size_t r = 0; r < BAR_ROWS; r += 2) {
    w.play(bar_row + r, ARP_CH, chord.arp, ARP);
    w.effect(bar_row + r, ARP_CH, ARPEGGIO, chord.triad);
  }
}

// A melody on the lead channel, every note restarting the lead instrument.
// As a second voice (`voice` set) only the first note names the instrument, with `loudness`;
// the later notes keep the volume and panning the first one set.
struct SecondVoice {
  size_t channel;
  uint8_t instrument;
  uint8_t loudness;  // 0..64
};

void melody(Writer& w, std::span<const MelodyNote> notes,
            std::optional<SecondVoice> voice = std::nullopt) {
  size_t channel = voice ? voice->channel : LEAD_CH;
  constexpr size_t VIBRATO_FROM = 3;       // rows into a note before the vibrato starts
  constexpr size_t LONG_NOTE = 6;          // rows
  constexpr uint8_t VIBRATO_PARAM = 0x43;  // speed 4, depth 3
  constexpr uint8_t GLIDE_SPEED = 0x08;    // half a semitone a tick
  constexpr uint8_t FADE_PARAM = 0x03;     // down 3 a tick
  for (const MelodyNote& n : notes) {
    if (!voice) {
      w.play(n.row, channel, n.name, LEAD);
    } else if (&n == &notes.front()) {
      w.play(n.row, channel, n.name, voice->instrument, volume(voice->loudness));
    } else {
      w.at(n.row, channel).note = note(n.name);
    }
    if (n.glide) w.effect(n.row, channel, TONE_PORTA, GLIDE_SPEED);
    if (n.rows >= LONG_NOTE) {
      for (size_t r = n.row + VIBRATO_FROM; r < n.row + n.rows; ++r) {
        // The first row sets depth and speed; the rest repeat them from memory.
        w.effect(r, channel, VIBRATO, r == n.row + VIBRATO_FROM ? VIBRATO_PARAM : 0);
      }
    }
    if (n.fade) {
      for (size_t r = n.row + n.rows / 2; r < n.row + n.rows; ++r) {
        w.effect(r, channel, VOLUME_SLIDE, FADE_PARAM);
      }
    }
    if (n.release) w.at(n.row + n.rows - 1, channel).note = KEY_OFF;
  }
}

// Which of the accompanying parts play, and how the last bar ends.
struct Arrangement {
  bool drums = true;
  bool arpeggio = true;
  BarEnd last_bar = BarEnd::LEADING;
};

void accompaniment(Writer& w, const std::array<const Chord*, 4>& bars,
                   const Arrangement& arrangement) {
  for (size_t bar = 0; bar < bars.size(); ++bar) {
    size_t row = bar * BAR_ROWS;
    if (arrangement.drums) {
      drums(w, row, bar == bars.size() - 1 ? arrangement.last_bar : BarEnd::PLAIN);
    }
    bass(w, row, *bars[bar]);
    pads(w, row, *bars[bar]);
    if (arrangement.arpeggio) arpeggio(w, row, *bars[bar]);
  }
}

// Pads alone, the arpeggio joining in the second bar and the hats at its end; a break
// moves on to the groove after two bars.
XmPattern intro() {
  XmPattern p = empty_pattern(INTRO_ROWS);
  Writer w{p};
  constexpr uint8_t HAT_LOUDEST = 36;
  constexpr size_t HATS_FROM = 24;
  constexpr std::array<std::pair<size_t, uint8_t>, 3> SNARE_FILL = {{{28, 20}, {30, 32}, {31, 44}}};
  w.effect(0, KICK_CH, SET_TEMPO, SPEED);
  w.effect(0, SNARE_CH, SET_TEMPO, BPM);
  pads(w, 0, AM);
  pads(w, BAR_ROWS, F);
  arpeggio(w, BAR_ROWS, F);
  for (size_t r = HATS_FROM; r < INTRO_ROWS; r += 2) {
    w.play(r, HAT_CH, "C-4", HAT, volume(static_cast<uint8_t>(HAT_LOUDEST - (INTRO_ROWS - r))));
  }
  for (auto [r, v] : SNARE_FILL) w.play(r, SNARE_CH, "C-4", SNARE, volume(v));
  w.effect(INTRO_ROWS - 1, KICK_CH, PATTERN_BREAK, 0);
  return p;
}

// The groove without melody.
XmPattern groove() {
  XmPattern p = empty_pattern(PATTERN_ROWS);
  Writer w{p};
  accompaniment(w, {&AM, &F, &C, &G}, {});
  return p;
}

// Over Am, F, C and G.
constexpr std::array<MelodyNote, 17> VERSE_MELODY = {{
    {0, "E-5", 6},
    {6, "D-5", 2},
    {8, "C-5", 4},
    {12, "B-4", 2},
    {14, "C-5", 2},
    {16, "A-4", 8},
    {24, "C-5", 4},
    {28, "F-5", 4},
    {32, "E-5", 6},
    {38, "D-5", 2},
    {40, "E-5", 4},
    {44, "G-5", 4, true},
    {48, "D-5", 8},
    {56, "B-4", 4},
    {60, "C-5", 1},
    {61, "B-4", 1},
    {62, "G-4", 2, false, false, true},
}};

// The verse melody a third below, in the key.
constexpr std::array<MelodyNote, 17> VERSE_HARMONY = {{
    {0, "C-5", 6},
    {6, "B-4", 2},
    {8, "A-4", 4},
    {12, "G-4", 2},
    {14, "A-4", 2},
    {16, "F-4", 8},
    {24, "A-4", 4},
    {28, "D-5", 4},
    {32, "C-5", 6},
    {38, "B-4", 2},
    {40, "C-5", 4},
    {44, "E-5", 4, true},
    {48, "B-4", 8},
    {56, "G-4", 4},
    {60, "A-4", 1},
    {61, "G-4", 1},
    {62, "E-4", 2, false, false, true},
}};

// Over Dm, G, C and E.
constexpr std::array<MelodyNote, 12> BRIDGE_MELODY = {{
    {0, "F-5", 4},
    {4, "E-5", 2},
    {6, "D-5", 2},
    {8, "A-4", 8},
    {16, "B-4", 4},
    {20, "D-5", 4},
    {24, "G-5", 6, true},
    {30, "F-5", 2},
    {32, "E-5", 4},
    {36, "G-5", 4},
    {40, "C-6", 8, false, true},
    {48, "B-5", 16, true, true, true},
}};

// Over F, G, Am and E.
constexpr std::array<MelodyNote, 11> ENDING_MELODY = {{
    {0, "C-5", 4},
    {4, "A-4", 4},
    {8, "F-5", 8},
    {16, "D-5", 4},
    {20, "B-4", 4},
    {24, "G-5", 8},
    {32, "E-5", 8, true},
    {40, "C-5", 4},
    {44, "A-4", 4},
    {48, "G#4", 8},
    {56, "B-4", 8, false, true, true},
}};

XmPattern verse() {
  XmPattern p = empty_pattern(PATTERN_ROWS);
  Writer w{p};
  accompaniment(w, {&AM, &F, &C, &G}, {});
  melody(w, VERSE_MELODY);
  return p;
}

// The verse again, a second lead voice in place of the arpeggio, set off to the left.
XmPattern second_verse() {
  constexpr uint8_t HARMONY_LOUDNESS = 26;
  constexpr uint8_t LEFT_OF_CENTRE = 0x50;
  XmPattern p = empty_pattern(PATTERN_ROWS);
  Writer w{p};
  accompaniment(w, {&AM, &F, &C, &G}, {.arpeggio = false, .last_bar = BarEnd::ROLL});
  melody(w, VERSE_MELODY);
  melody(w, VERSE_HARMONY, SecondVoice{ARP_CH, LEAD, HARMONY_LOUDNESS});
  w.effect(VERSE_HARMONY.front().row, ARP_CH, SET_PANNING, LEFT_OF_CENTRE);
  return p;
}

// The turnaround: Dm, G, C and E lead back to A minor; the bass bends in the last bar.
XmPattern bridge() {
  XmPattern p = empty_pattern(PATTERN_ROWS);
  Writer w{p};
  accompaniment(w, {&DM, &G, &C, &E}, {.last_bar = BarEnd::ROLL});
  constexpr uint8_t BEND = 0x03;
  constexpr size_t LAST_BAR = 3 * BAR_ROWS;
  constexpr std::array<std::pair<size_t, uint8_t>, 4> BENDS = {
      {{9, PORTA_UP}, {10, PORTA_UP}, {12, PORTA_DOWN}, {13, PORTA_DOWN}}};
  for (auto [r, effect] : BENDS) w.effect(LAST_BAR + r, BASS_CH, effect, BEND);
  melody(w, BRIDGE_MELODY);
  return p;
}

// The last verse resolves onto E and jumps back to the groove.
XmPattern ending() {
  XmPattern p = empty_pattern(PATTERN_ROWS);
  Writer w{p};
  accompaniment(w, {&F, &G, &AM, &E}, {.last_bar = BarEnd::ROLL});
  melody(w, ENDING_MELODY);
  w.effect(PATTERN_ROWS - 1, KICK_CH, POSITION_JUMP, 1);
  return p;
}

}  // namespace

XmModule compose_builtin_module() {
  XmModule module;
  module.name = "Vantorell: Lanterns";
  module.channels = CHANNELS;
  module.speed = SPEED;
  module.bpm = BPM;
  module.restart = 1;
  module.patterns = {intro(), groove(), verse(), bridge(), second_verse(), ending()};
  module.orders = {0, 1, 2, 3, 4, 5};
  module.instruments = compose_instruments();
  return module;
}
