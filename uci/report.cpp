// The search's and the book's news in UCI words: one "info depth ..." line
// per finished iteration with the principal variation from the table, and
// "info string" notes for the book.
#include <cstdio>

#include "board/movetext.h"
#include "eval/score.h"
#include "game/game.h"
#include "search/search.h"
#include "uci/uci.h"

int64_t uci_search_start_ms = 0;
Move uci_last_pv[MAX_PV_LENGTH];
int uci_last_pv_length = 0;

namespace {

// Mate scores lie within this many plies of the searched position.
constexpr int MATE_HORIZON = 512;

void iteration_done(const SearchProgress& p) {
  // The table may hold a longer line from an earlier search; the variation
  // shown is at most as long as the iteration is deep.
  const int pvMax = p.depth < 1 ? 1 : (p.depth < MAX_PV_LENGTH ? p.depth : MAX_PV_LENGTH);
  uci_last_pv_length =
      tt_principal_variation(*p.board, *p.map, p.side, p.last_move, uci_last_pv, pvMax, p.move);
  int64_t ms = now_ms() - uci_search_start_ms;
  if (ms < 0) ms = 0;
  const unsigned long long nodes = p.nodes;
  const unsigned long long nps = nodes * 1000ull / (unsigned long long)(ms > 0 ? ms : 1);
  char score[32];
  // 6 characters a move, up to MAX_PV_LENGTH moves, and the fields before.
  char line[160 + 6 * MAX_PV_LENGTH];
  int n = snprintf(line, sizeof line, "info depth %d score %s nodes %llu nps %llu time %lld pv",
                   p.depth, uci_score_text(p.score, game_ply, score, sizeof score), nodes, nps,
                   (long long)ms);
  for (int k = 0; k < uci_last_pv_length && n < int(sizeof line) - 8; ++k) {
    char text[8];
    n += snprintf(line + n, sizeof line - size_t(n), " %s", move_text(uci_last_pv[k], text));
  }
  uci_send(line);
}

void book_move(Move m) {
  char text[8], note[32];
  snprintf(note, sizeof note, "book move %s", move_text(m, text));
  uci_info_string(note);
}

// Said once for each book file that cannot be read, not at every move.
void book_not_found() {
  if (!uci_options.own_book || uci_options.book_file[0] == '\0') return;
  if (uci_book_missing_said) return;
  uci_book_missing_said = 1;
  char note[1100];
  snprintf(note, sizeof note, "no book file %s", uci_options.book_file);
  uci_info_string(note);
}

} // namespace

const char* uci_score_text(int score, int root_ply, char* out, size_t out_size) {
  const int magnitude = score < 0 ? -score : score;
  // A side mated at absolute ply p scores p - MATE_SCORE: the distance from the
  // root is p - root_ply plies.
  const int plies = MATE_SCORE - magnitude - root_ply;
  if (plies >= 0 && plies <= MATE_HORIZON) {
    // The winner makes the mating move: mate in (plies + 1) / 2 moves. The
    // loser is mated after plies / 2 moves of its own.
    const int moves = score > 0 ? (plies + 1) / 2 : -(plies / 2);
    snprintf(out, out_size, "mate %d", moves);
  } else {
    snprintf(out, out_size, "cp %d", score);
  }
  return out;
}

const SearchReporter UciReporter = {nullptr,   iteration_done, nullptr,
                                    book_move, nullptr,        book_not_found};
