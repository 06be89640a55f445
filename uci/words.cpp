// Words of a UCI command line, separated by blanks and tabs.
#include "uci/words.h"

#include <cstring>

#include "board/movetext.h"

const char* uci_next_word(const char* p, char* word, size_t size) {
  while (*p == ' ' || *p == '\t') ++p;
  size_t n = 0;
  while (*p != '\0' && *p != ' ' && *p != '\t') {
    if (n + 1 < size) word[n++] = *p;
    ++p;
  }
  word[n] = '\0';
  return p;
}

int uci_move_word(const char* w, size_t n) {
  if (n != 4 && n != 5) return 0;
  if (!valid_move_text(w)) return 0;
  return n == 4 || strchr("qrbnQRBN", w[4]) != nullptr;
}
