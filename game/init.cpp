// The engine's initialisation, shared by every front end.
#include "board/attacks.h"
#include "book/book.h"
#include "game/game.h"
#include "search/search.h"

void engine_init(const char* book_path) {
  init_tables();
  init_leaper_tables();
  tt_allocate(memory_mb);
  book_open(book_path);
}
