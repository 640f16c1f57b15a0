// Where the viewer's own lines (--help, --version, --text, its one-line errors) go.
#pragma once

// Makes standard output and standard error reach whoever started the program, before anything
// is printed. Only Windows has work to do here (parent_console_win32.cpp).
void reach_parent_console();
