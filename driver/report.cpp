// The search's and the book's news in xboard's words: thinking lines
// "depth score time nodes move" and comments for the book.
#include <cstdio>

#include "driver/driver.h"

namespace {

void search_started() { std::printf("depth score time nodes move\n"); }

// One thinking line: iteration, score, CPU centiseconds, nodes and the move.
void thinking_line(const SearchProgress& p) {
  char text[8];
  std::printf("%i %i %i %lu ", p.depth, p.score, p.centiseconds, p.nodes);
  std::printf("%s\n", move_text(p.move, text));
  std::fflush(stdout);
}

void book_move(Move m) {
  std::printf("# Bookmove:");
  print_move(m);
}

void book_key_missing(HashKey key) {
  std::printf("# No Scuh Book-KEY: %llu\n", (unsigned long long)key);
}

void book_not_found() { std::printf("# no book.bin found\n"); }

} // namespace

const SearchReporter XboardReporter = {search_started, thinking_line,    thinking_line,
                                       book_move,      book_key_missing, book_not_found};
