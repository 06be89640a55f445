// Words of a UCI command line, separated by blanks and tabs.
#include "uci/words.h"

#include <cstring>

#include "board/movetext.h"

namespace {

// Splits a line without changing it: the scanners return pointers into the caller's text and stop
// at its NUL.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

} // namespace

const char* skip_blanks(const char* p) {
  while (is_blank(*p)) ++p;
  return p;
}

const char* word_end(const char* p) {
  while (*p != '\0' && !is_blank(*p)) ++p;
  return p;
}

bool word_is(const char* p, const char* word) {
  const size_t n = strlen(word);
  // The character after the match must end the word, so "go" does not match "goal".
  return strncmp(p, word, n) == 0 && (p[n] == '\0' || is_blank(p[n]));
}

const char* next_word(const char* p, char* word, size_t size) {
  p = skip_blanks(p);
  const char* end = word_end(p);
  size_t n = size_t(end - p);
  if (n > size - 1) n = size - 1;
  memcpy(word, p, n);
  word[n] = '\0';
  // The end of the whole word, even when the copy was cut, so its tail is not read as another
  // word.
  return end;
}

int is_move_word(const char* w, size_t n) {
  if (n != 4 && n != 5) return 0;
  if (!valid_move_text(w)) return 0;
  return n == 4 || strchr("qrbnQRBN", w[4]) != nullptr;
}
