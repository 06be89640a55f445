// Words of a UCI command line, separated by blanks and tabs.
#pragma once

#include <cstddef>

// Copies the word that starts after any blanks at p into `word` (cut to
// size - 1 characters, always NUL-terminated) and returns where it ends.
const char* uci_next_word(const char* p, char* word, size_t size);

// 1 when the n characters at w are a move as UCI writes it: four square
// characters and perhaps one promotion letter, nothing more.
int uci_move_word(const char* w, size_t n);
