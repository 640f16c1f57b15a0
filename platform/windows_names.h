// Names this layer shares with <windows.h>. The contract headers keep the system's own names
// and values for its constants (WM_PAINT, VK_ESCAPE, DT_CENTER, RT_ICON, FILE_BEGIN, IDOK, ...),
// so the code above reads like code written for the system; <windows.h> defines the same names
// as macros. They therefore never meet in a header: only the Windows drivers (platform/win32/,
// and files named *_win32.cpp) include <windows.h>, and they include it after every project
// header, so each name is declared as ours first and the system's macro, which carries the same
// number, only stands in for it below. Where the types differ (RT_* are pointers there), a
// driver copies our value into a name of its own before <windows.h>. scripts/check-layers
// checks the order; this header stops a build that breaks it.
#pragma once

#ifdef _WINDOWS_
#error "a project header after <windows.h>: include <windows.h> after every project header"
#endif
