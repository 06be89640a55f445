// Words of a UCI command line, separated by blanks and tabs.
#include "uci/words.h"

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
