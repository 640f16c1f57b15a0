// The XM effect numbers (the effect byte of a cell) and the sub-commands of effect E, by the
// names the trackers show them under: 0..F, then G = 0x10 and on through the alphabet.
#pragma once

#include <cstdint>

constexpr uint8_t EFFECT_ARPEGGIO = 0x00;                      // 0xy
constexpr uint8_t EFFECT_PORTAMENTO_UP = 0x01;                 // 1xx
constexpr uint8_t EFFECT_PORTAMENTO_DOWN = 0x02;               // 2xx
constexpr uint8_t EFFECT_TONE_PORTAMENTO = 0x03;               // 3xx
constexpr uint8_t EFFECT_VIBRATO = 0x04;                       // 4xy
constexpr uint8_t EFFECT_TONE_PORTAMENTO_VOLUME_SLIDE = 0x05;  // 5xy
constexpr uint8_t EFFECT_VIBRATO_VOLUME_SLIDE = 0x06;          // 6xy
constexpr uint8_t EFFECT_TREMOLO = 0x07;                       // 7xy
constexpr uint8_t EFFECT_SET_PANNING = 0x08;                   // 8xx
constexpr uint8_t EFFECT_SAMPLE_OFFSET = 0x09;                 // 9xx
constexpr uint8_t EFFECT_VOLUME_SLIDE = 0x0A;                  // Axy
constexpr uint8_t EFFECT_POSITION_JUMP = 0x0B;                 // Bxx
constexpr uint8_t EFFECT_SET_VOLUME = 0x0C;                    // Cxx
constexpr uint8_t EFFECT_PATTERN_BREAK = 0x0D;                 // Dxx
constexpr uint8_t EFFECT_EXTENDED = 0x0E;                      // Exy: x picks the command
constexpr uint8_t EFFECT_SPEED_TEMPO = 0x0F;                   // Fxx
constexpr uint8_t EFFECT_SET_GLOBAL_VOLUME = 0x10;             // Gxx
constexpr uint8_t EFFECT_GLOBAL_VOLUME_SLIDE = 0x11;           // Hxy
constexpr uint8_t EFFECT_KEY_OFF = 0x14;                       // Kxx
constexpr uint8_t EFFECT_SET_ENVELOPE_POSITION = 0x15;         // Lxx
constexpr uint8_t EFFECT_PANNING_SLIDE = 0x19;                 // Pxy
constexpr uint8_t EFFECT_MULTI_RETRIGGER = 0x1B;               // Rxy
constexpr uint8_t EFFECT_TREMOR = 0x1D;                        // Txy
constexpr uint8_t EFFECT_EXTRA_FINE_PORTAMENTO = 0x21;         // X1y, X2y

// Effect E: the high nibble of the parameter.
constexpr uint8_t EXTENDED_FINE_PORTAMENTO_UP = 0x1;    // E1y
constexpr uint8_t EXTENDED_FINE_PORTAMENTO_DOWN = 0x2;  // E2y
constexpr uint8_t EXTENDED_GLISSANDO_CONTROL = 0x3;     // E3y
constexpr uint8_t EXTENDED_VIBRATO_CONTROL = 0x4;       // E4y
constexpr uint8_t EXTENDED_SET_FINETUNE = 0x5;          // E5y
constexpr uint8_t EXTENDED_PATTERN_LOOP = 0x6;          // E6y
constexpr uint8_t EXTENDED_TREMOLO_CONTROL = 0x7;       // E7y
constexpr uint8_t EXTENDED_FINE_VOLUME_UP = 0xA;        // EAy
constexpr uint8_t EXTENDED_FINE_VOLUME_DOWN = 0xB;      // EBy
constexpr uint8_t EXTENDED_NOTE_CUT = 0xC;              // ECy
constexpr uint8_t EXTENDED_NOTE_DELAY = 0xD;            // EDy
constexpr uint8_t EXTENDED_PATTERN_DELAY = 0xE;         // EEy
