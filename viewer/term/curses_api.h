// The curses library, wide-character form, without its function-like
// macros (scroll(), move() and their kin would clash with our names).
#pragma once
#define NCURSES_NOMACROS
#include <curses.h>
