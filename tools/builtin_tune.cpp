#include "tools/builtin_tune.h"

#include <array>
#include <span>

#include "module/effect_numbers.h"
#include "tools/builtin_instruments.h"
#include "tools/tune_parts.h"

namespace {

constexpr uint16_t SPEED = 6;
constexpr uint16_t BPM = 125;
constexpr size_t PATTERN_ROWS = 64;
constexpr size_t BARS = PATTERN_ROWS / BAR_ROWS;

// Voicings that move little from chord to chord: the arpeggio stays around G-4..A-4.
constexpr uint8_t ROOT_POSITION_MINOR = 0x37, ROOT_POSITION_MAJOR = 0x47;
constexpr uint8_t FIRST_INVERSION_MAJOR = 0x38;   // the third at the bottom: F/A, E/G#
constexpr uint8_t SECOND_INVERSION_MAJOR = 0x59;  // the fifth at the bottom: C/G
constexpr uint8_t SECOND_INVERSION_MINOR = 0x58;  // Dm/A
constexpr uint8_t FIRST_INVERSION_MINOR = 0x49;   // Em/G

const Chord AM = {"A-1", "A-3", "A-4", ROOT_POSITION_MINOR};
const Chord F = {"F-2", "F-3", "A-4", FIRST_INVERSION_MAJOR};
const Chord C = {"C-2", "C-4", "G-4", SECOND_INVERSION_MAJOR};
const Chord G = {"G-2", "G-3", "G-4", ROOT_POSITION_MAJOR};
const Chord E = {"E-2", "E-3", "G#4", FIRST_INVERSION_MAJOR};
const Chord DM = {"D-2", "D-3", "A-4", SECOND_INVERSION_MINOR};
const Chord EM = {"E-2", "E-3", "G-4", FIRST_INVERSION_MINOR};

// The theme, over Am, F, C and G.
constexpr MelodyNote THEME[] = {
    {0, "E-5", 3},  {3, "E-5", 3},   {6, "D-5", 2},  {8, "C-5", 4},         {12, "B-4", 2},
    {14, "C-5", 2}, {16, "A-4", 6},  {22, "C-5", 2}, {24, "F-5", 4, GLIDE}, {28, "E-5", 4},
    {32, "G-5", 3}, {35, "E-5", 3},  {38, "C-5", 2}, {40, "D-5", 4},        {44, "E-5", 2},
    {46, "G-5", 2}, {48, "D-5", 10}, {58, "B-4", 2}, {60, "C-5", 2},        {62, "D-5", 2},
};
// Its answer over Am, F and G, ...
constexpr MelodyNote ANSWER[] = {
    {0, "E-5", 3},  {3, "E-5", 3},  {6, "D-5", 2},  {8, "C-5", 4},  {12, "B-4", 2},
    {14, "C-5", 2}, {16, "A-4", 4}, {20, "C-5", 2}, {22, "F-5", 2}, {24, "A-5", 8, GLIDE},
    {32, "G-5", 4}, {36, "F-5", 2}, {38, "E-5", 2}, {40, "D-5", 4}, {44, "B-4", 4},
};
// ... closing on E,
constexpr MelodyNote ANSWER_CLOSE[] = {
    {48, "G#4", 4},
    {52, "B-4", 4},
    {56, "E-5", 8, FADE | RELEASE},
};
// or leading back into the theme (also the lead's first entry, at the end of the intro).
constexpr MelodyNote PICKUP[] = {
    {48, "E-5", 6}, {54, "D-5", 2}, {56, "B-4", 4}, {60, "G#4", 2}, {62, "B-4", 2},
};

// The theme the second time, over Am, F, C and G.
constexpr MelodyNote THEME_AGAIN[] = {
    {0, "E-5", 3},  {3, "E-5", 3},  {6, "D-5", 2},
    {8, "C-5", 4},  {12, "B-4", 2}, {14, "C-5", 2},
    {16, "A-4", 6}, {22, "C-5", 2}, {24, "F-5", 4, GLIDE},
    {28, "A-5", 4}, {32, "G-5", 3}, {35, "A-5", 3},
    {38, "G-5", 2}, {40, "E-5", 4}, {44, "C-5", 2},
    {46, "E-5", 2}, {48, "D-5", 6}, {54, "E-5", 2},
    {56, "D-5", 2}, {58, "B-4", 2}, {60, "G-4", 4, FADE | RELEASE},
};
// Its answer, over Am, F, G and E.
constexpr MelodyNote ANSWER_AGAIN[] = {
    {0, "C-5", 3},  {3, "E-5", 3},   {6, "A-5", 4, GLIDE}, {10, "G-5", 2},
    {12, "E-5", 4}, {16, "F-5", 6},  {22, "E-5", 2},       {24, "C-5", 4},
    {28, "A-4", 4}, {32, "B-4", 4},  {36, "D-5", 4},       {40, "G-5", 4, GLIDE},
    {44, "F-5", 4}, {48, "E-5", 10}, {58, "G#4", 2},       {60, "B-4", 4, FADE | RELEASE},
};

// The B section: over F, G, Em and Am, ...
constexpr MelodyNote B_RISE[] = {
    {0, "A-5", 8},  {8, "G-5", 4},  {12, "F-5", 4},        {16, "G-5", 6}, {22, "D-5", 2},
    {24, "B-4", 4}, {28, "D-5", 4}, {32, "E-5", 8},        {40, "D-5", 4}, {44, "B-4", 4},
    {48, "C-5", 4}, {52, "E-5", 4}, {56, "A-5", 8, GLIDE},
};
// ... then over Dm, G, C and E, to the top.
constexpr MelodyNote B_PEAK[] = {
    {0, "A-5", 6},
    {6, "F-5", 2},
    {8, "D-5", 4},
    {12, "F-5", 4},
    {16, "G-5", 6},
    {22, "B-5", 2},
    {24, "D-6", 8, GLIDE},
    {32, "C-6", 6},
    {38, "B-5", 2},
    {40, "G-5", 4},
    {44, "E-5", 4},
    {48, "G#5", 8, GLIDE},
    {56, "B-5", 8, FADE | RELEASE},
};

// The breakdown's slow line, over Am, F, C and G.
constexpr MelodyNote BREAKDOWN[] = {
    {0, "E-5", 12},
    {12, "D-5", 4},
    {16, "C-5", 12},
    {28, "A-4", 4},
    {32, "G-4", 8},
    {40, "C-5", 8, GLIDE},
    {48, "B-4", 16, FADE | RELEASE},
};

// One pattern: four bars of chords and how each part plays them, and the melody.
struct Section {
  std::array<const Chord*, BARS> chords;
  std::array<DrumBar, BARS> drums;
  std::array<BassBar, BARS> bass;
  ArpBar arp;
  std::array<uint8_t, BARS> arp_volume;
  std::array<std::span<const MelodyNote>, 2> melody;  // phrases, by row of the section
};

using D = DrumBar;
using B = BassBar;
constexpr std::array<uint8_t, BARS> ARP_FULL = {30, 30, 30, 30};

const Section THEME_SECTION = {{&AM, &F, &C, &G},
                               {D::GROOVE, D::GROOVE, D::GROOVE, D::GROOVE_FILL},
                               {B::PULSE, B::PULSE_GLIDE, B::PULSE_GLIDE, B::PULSE_GLIDE},
                               ArpBar::SYNCOPATED,
                               ARP_FULL,
                               {THEME, {}}};

// The last bar of the intro and of the song: the same four parts lead into the theme, so the
// jump back from the end sounds as the way in from the intro did.
const std::array<const Chord*, BARS> INTO_THEME_CHORDS = {&AM, &F, &G, &E};

const Section SECTIONS[] = {
    // Intro: the pad and a growing arpeggio, hats from the third bar.
    {{&AM, &F, &C, &G},
     {D::NONE, D::NONE, D::HATS, D::HATS},
     {B::NONE, B::NONE, B::NONE, B::NONE},
     ArpBar::EIGHTHS,
     {14, 20, 26, 32},
     {}},
    // The bass and the kick come in; a roll and the lead's pickup lead into the theme.
    {INTO_THEME_CHORDS,
     {D::FOUR_ON_FLOOR, D::FOUR_ON_FLOOR, D::GROOVE, D::ROLL},
     {B::PULSE, B::PULSE, B::PULSE, B::PULSE},
     ArpBar::SYNCOPATED,
     ARP_FULL,
     {PICKUP, {}}},
    THEME_SECTION,
    {{&AM, &F, &G, &E},
     {D::GROOVE, D::GROOVE, D::GROOVE, D::ROLL},
     {B::PULSE, B::PULSE_GLIDE, B::PULSE_GLIDE, B::DIVE},
     ArpBar::SYNCOPATED,
     ARP_FULL,
     {ANSWER, ANSWER_CLOSE}},
    {{&AM, &F, &C, &G},
     {D::GROOVE, D::GROOVE, D::GROOVE, D::GROOVE_FILL},
     {B::PULSE, B::PULSE_GLIDE, B::PULSE_GLIDE, B::PULSE_GLIDE},
     ArpBar::SYNCOPATED,
     ARP_FULL,
     {THEME_AGAIN, {}}},
    {{&AM, &F, &G, &E},
     {D::GROOVE, D::GROOVE, D::GROOVE, D::ROLL},
     {B::PULSE, B::PULSE_GLIDE, B::PULSE_GLIDE, B::DIVE},
     ArpBar::SYNCOPATED,
     ARP_FULL,
     {ANSWER_AGAIN, {}}},
    // The B section, in half time.
    {{&F, &G, &EM, &AM},
     {D::HALF_TIME, D::HALF_TIME, D::HALF_TIME, D::HALF_TIME_FILL},
     {B::PULSE, B::PULSE_GLIDE, B::PULSE_GLIDE, B::PULSE_GLIDE},
     ArpBar::EIGHTHS,
     {26, 26, 26, 26},
     {B_RISE, {}}},
    {{&DM, &G, &C, &E},
     {D::HALF_TIME, D::HALF_TIME, D::HALF_TIME, D::ROLL},
     {B::PULSE_GLIDE, B::PULSE_GLIDE, B::PULSE_GLIDE, B::DIVE},
     ArpBar::EIGHTHS,
     {26, 26, 28, 30},
     {B_PEAK, {}}},
    // Breakdown: no kick or snare; the bass holds and slides under rolling hats.
    {{&AM, &F, &C, &G},
     {D::HAT_ROLLS, D::HAT_ROLLS, D::HAT_ROLLS, D::HAT_ROLLS},
     {B::HELD, B::HELD, B::HELD, B::HELD},
     ArpBar::EIGHTHS,
     {28, 28, 28, 28},
     {BREAKDOWN, {}}},
    // Build: the kick on every beat, the snare swelling, the bass bending up on E.
    {{&F, &G, &E, &E},
     {D::RISE, D::RISE, D::RISE_FAST, D::ROLL},
     {B::PULSE, B::PULSE, B::RISE, B::RISE},
     ArpBar::SYNCOPATED,
     ARP_FULL,
     {PICKUP, {}}},
    THEME_SECTION,
    // The answer once more, and the way back into the theme.
    {INTO_THEME_CHORDS,
     {D::GROOVE, D::GROOVE, D::GROOVE, D::ROLL},
     {B::PULSE, B::PULSE_GLIDE, B::PULSE_GLIDE, B::PULSE},
     ArpBar::SYNCOPATED,
     ARP_FULL,
     {ANSWER, PICKUP}},
};

constexpr size_t SECTION_COUNT = std::size(SECTIONS);
constexpr uint8_t THEME_ORDER = 2;  // where the song goes on after its end

void write_section(Timeline& t, size_t section_row, const Section& s) {
  for (size_t bar = 0; bar < BARS; ++bar) {
    size_t row = section_row + bar * BAR_ROWS;
    drums(t, row, s.drums[bar]);
    bass(t, row, *s.chords[bar], s.bass[bar]);
    arpeggio(t, row, *s.chords[bar], s.arp, s.arp_volume[bar]);
    pad(t, row, *s.chords[bar]);
  }
  for (std::span<const MelodyNote> phrase : s.melody) melody(t, section_row, phrase);
}

}  // namespace

XmModule compose_builtin_module() {
  Timeline t(SECTION_COUNT * PATTERN_ROWS, TUNE_CHANNELS, THEME_ORDER * PATTERN_ROWS);
  // Speed and tempo again in the song itself, where a player that starts at order 0 meets them.
  t.effect(0, KICK_CH, EFFECT_SPEED_TEMPO, SPEED);
  t.effect(0, SNARE_CH, EFFECT_SPEED_TEMPO, BPM);
  for (size_t i = 0; i < SECTION_COUNT; ++i) write_section(t, i * PATTERN_ROWS, SECTIONS[i]);
  t.effect(SECTION_COUNT * PATTERN_ROWS - 1, PAD_CH, EFFECT_POSITION_JUMP, THEME_ORDER);

  XmModule module;
  module.name = "Vantorell: Nightfall";
  module.channels = TUNE_CHANNELS;
  module.speed = SPEED;
  module.bpm = BPM;
  module.restart = THEME_ORDER;
  module.patterns = t.patterns(PATTERN_ROWS);
  module.orders.resize(SECTION_COUNT);
  for (size_t i = 0; i < SECTION_COUNT; ++i) module.orders[i] = static_cast<uint8_t>(i);
  module.instruments = compose_instruments();
  return module;
}
