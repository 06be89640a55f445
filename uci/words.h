// Words of a UCI command line, separated by blanks and tabs: the one place
// the UCI front end splits its lines.
#pragma once

#include <cstddef>

// The first character at p that is no blank or tab.
const char* skip_blanks(const char* p);
// Where the word that starts at p ends: its first blank, tab or NUL.
const char* word_end(const char* p);
// Whether the word that starts at p is `word`.
bool word_is(const char* p, const char* word);

// Copies the word that starts after any blanks at p into `word` (cut to
// size - 1 characters, always NUL-terminated) and returns where it ends.
const char* next_word(const char* p, char* word, size_t size);

// 1 when the n characters at w are a move as UCI writes it: four square
// characters and perhaps one promotion letter, nothing more.
int is_move_word(const char* w, size_t n);
