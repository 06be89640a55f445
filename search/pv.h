// The principal variation as the transposition table holds it.
#pragma once

#include "board/board.h"
#include "game/game.h"
#include "search/table.h"

constexpr int MAX_PV_LENGTH = 64;

// Follows the table's moves from the position, taking only legal moves and
// stopping at a missing entry or a repeated position; writes at most
// min(max, MAX_PV_LENGTH) moves to `out` and returns how many. The root
// search stores nothing for the root itself, so a front end passes the
// search's best move as `first`: the line starts with it (when legal, a
// root move the generator leaves out included) and the table gives the
// rest. With `game`, the game whose position the board holds, the line also
// ends with a move that draws by the rules: one into a position that then
// stands for the third time in the game and the line, or one that makes a
// hundred plies without a capture or a pawn move. The board is left as it
// was.
int tt_principal_variation(const TranspositionTable& table, Board& board, PieceMap& map, int side,
                           Move lastMove, Move* out, int max, Move first = NO_MOVE,
                           const Game* game = nullptr);
