// The message box: a modal box without owner, with a caption, a text, an icon and buttons.
#pragma once

#include <cstdint>

#include "platform/windows_names.h"  // the names here are macros in <windows.h>

constexpr uint32_t MB_OK = 0x00000000;
constexpr uint32_t MB_ICONERROR = 0x00000010;
constexpr int32_t IDOK = 1;

// MessageBoxA(NULL, text, caption, type): `text` and `caption` are ANSI (Windows-1254) bytes.
// Waits until the box is dismissed and returns IDOK. Where no box can be shown (no display),
// writes "caption: text" as one UTF-8 line to stderr instead and returns IDOK all the same.
int32_t message_box(const char* text, const char* caption, uint32_t type);

// The box's stand-in where none can be shown: "caption: text" as one UTF-8 line on stderr.
void message_box_on_stderr(const char* text, const char* caption);
