// "position": the game from a start position or a FEN and the moves after
// it, each checked against the engine's legal moves (and castling against
// the rules, which allow more than the engine's generator). Each move is
// played as the xboard front end plays a user's move, so that a search sees
// the same game either way.
#include "uci/position.h"

#include <cstdio>
#include <cstring>

#include "board/movetext.h"
#include "uci/input.h"
#include "uci/output.h"
#include "uci/words.h"

namespace {

const char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

} // namespace

void set_start_position(UciSession& s) {
  const char* why = "";
  s.game.set_checked_fen(StartFen, &why, s.options.chess960 != 0);
}

void command_position(UciSession& s, const char* line) {
  static char fen[UCI_LINE_SIZE];
  char notice[256];
  const char* p = skip_blanks(line);
  p = skip_blanks(word_end(p)); // "position"

  if (word_is(p, "startpos")) {
    p = skip_blanks(p + 8);
    set_start_position(s);
  } else if (word_is(p, "fen")) {
    p = skip_blanks(p + 3);
    // The FEN runs up to the word "moves".
    const char* end = p;
    while (*end != '\0' && !word_is(end, "moves")) end = skip_blanks(word_end(end));
    size_t n = size_t(end - p);
    memcpy(fen, p, n);
    fen[n] = '\0';
    const char* why = "";
    if (!s.game.set_checked_fen(fen, &why, s.options.chess960 != 0)) {
      snprintf(notice, sizeof notice, "FEN not read (%s): \"%.60s\"; the position is unchanged",
               why, fen);
      info_string(notice);
      return;
    }
    p = end;
  } else {
    info_string("position needs startpos or fen; the position is unchanged");
    return;
  }

  if (*p == '\0') return;
  if (!word_is(p, "moves")) {
    snprintf(notice, sizeof notice, "text after the position ignored: \"%.60s\"", p);
    info_string(notice);
    return;
  }
  p = skip_blanks(p + 5);
  int made = 0;
  while (*p != '\0') {
    const char* end = word_end(p);
    const size_t n = size_t(end - p);
    char text[8] = "";
    Move m = NO_MOVE;
    if (is_move_word(p, n)) {
      memcpy(text, p, n);
      text[n] = '\0';
      m = legal_move_from_text(s.game.pos, text, TextCastling::ByTheRules);
    }
    if (m == NO_MOVE) {
      int left = 0;
      for (const char* q = skip_blanks(end); *q != '\0'; q = skip_blanks(word_end(q))) ++left;
      snprintf(notice, sizeof notice,
               "move %d \"%.*s\" is not legal here; it and the %d after it are ignored", made + 1,
               int(n < 12 ? n : 12), p, left);
      info_string(notice);
      return;
    }
    s.game.play(with_order(m, 0));
    ++made;
    p = skip_blanks(end);
  }
}
