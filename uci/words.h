// Words of a UCI command line, separated by blanks and tabs.
#pragma once

#include <cstddef>

// Copies the word that starts after any blanks at p into `word` (cut to
// size - 1 characters, always NUL-terminated) and returns where it ends.
const char* uci_next_word(const char* p, char* word, size_t size);
