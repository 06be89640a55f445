// One fuzz session of the command table, shared by the fuzz target and by
// the unit test that replays the seed corpus in every build.
//
// Each input is one session of arbitrary command lines, in process, on the
// process's one XboardSession: it starts from the state the engine has right
// after start-up (the session reset, the book left open) and is cut into
// lines exactly as the engine's reader cuts standard input (pieces of at most
// 255 characters, each ending at its newline). Checked after every line:
// - after "new" and "setboard" the game is clean and the board consistent;
// - after "go" and "usermove" the game position is exactly the one before
//   with the moves made on it (so a search leaves every bit of a consistent
//   board as it found it), and every move the engine plays is one of its own
//   legal moves in that position;
// - every other command leaves the game position alone;
// and after the whole input one more "new" gives the start position back.
//
// Searches are kept short and deterministic:
// - every search stops after about SESSION_NODE_LIMIT nodes (the session's
//   node limit, which every search it runs gets as its own node cap), and the
//   depth limit is held at SESSION_MAX_DEPTH or less after
//   every line, so that "go", "usermove" and even "test" (six depth-9
//   searches, after which the session is over) stay quick;
// - the wall-clock hard stop is switched off and a positive time budget is
//   replaced by one so large that the depth and node limits alone decide (a
//   clock would make a run depend on the machine's speed);
// - the table starts at 1 MB, and "memory" values outside 1..2 MB are folded
//   into that range, so that no input allocates and clears gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <memory>

#include "board/board.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "tests/core_hooks.h"
#include "tests/fuzz/fuzz_support.h"
#include "xboard/input.h"
#include "xboard/loop.h"
#include "xboard/session.h"

namespace fuzz {

constexpr int SESSION_MAX_DEPTH = 6;
constexpr unsigned long SESSION_NODE_LIMIT = 2048;
constexpr int SESSION_MAX_MEMORY = 2;

// The one session of the process, made at the first call (it is large: its
// engine owns the table).
inline XboardSession& session() {
  static const std::unique_ptr<XboardSession> s = std::make_unique<XboardSession>();
  return *s;
}

// The session as right after start-up, with the session's limits and a table
// of 1 MB.
inline void reset_session() {
  XboardSession& s = session();
  s.reset();
  s.timeLimit = -1;
  EngineBounds bounds;
  bounds.maxNodes = SESSION_NODE_LIMIT;
  bound_engine(s.engine, bounds);
  s.memoryMb = 1;
  s.engine.set_hash(s.memoryMb);
}

// The command word of a line, as the command loop reads it ("" for none).
inline void command_word(const char* line, char* word) {
  if (sscanf(line, "%255s", word) != 1) word[0] = '\0';
}

inline void prepare_line(char* line, const char* word) {
  if (strcmp(word, "memory") == 0) {
    int mb;
    if (sscanf(line, "memory %i", &mb) == 1 && (mb < 1 || mb > SESSION_MAX_MEMORY)) {
      snprintf(line, COMMAND_LINE_SIZE, "memory %u\n", 1 + unsigned(mb) % SESSION_MAX_MEMORY);
    }
  }
}

inline void bound_search(XboardSession& s) {
  if (s.maxDepth > SESSION_MAX_DEPTH) s.maxDepth = SESSION_MAX_DEPTH;
  if (s.timeBudget > 0) s.timeBudget = 1000000;
  s.timeLimit = -1;
}

// What a game must look like right after "new" or "setboard"; nullptr when
// it does.
inline const char* game_start_fault(const XboardSession& s, const char* word) {
  const Game& game = s.game;
  if (game.ply != 0 || game.pos.lastMove != NO_MOVE || s.forceMode || s.replyGuard)
    return "new/setboard left game counters or modes set";
  if (!consistent_setup(game.pos.board, game.pos.map, game.pos.side))
    return "new/setboard built an inconsistent board";
  if (game.history[0] != game.pos.board.hash) return "new/setboard did not record the position";
  if (strcmp(word, "new") == 0) {
    Position start{};
    start.side = BLACK;
    read_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", start);
    if (game.pos.side != WHITE || memcmp(&game.pos.board, &start.board, sizeof start.board) != 0 ||
        memcmp(game.pos.map, start.map, sizeof start.map) != 0)
      return "new did not set the start position";
  }
  return nullptr;
}

// The game position and what a move changes.
struct GameSnapshot {
  Position pos;
  int ply;
};

inline GameSnapshot take_snapshot(const Game& game) { return {game.pos, game.ply}; }

inline int is_game_position(const GameSnapshot& s, const Game& game) {
  return memcmp(&s.pos.board, &game.pos.board, sizeof s.pos.board) == 0 &&
         memcmp(s.pos.map, game.pos.map, sizeof s.pos.map) == 0 && s.pos.side == game.pos.side &&
         s.pos.lastMove.bits == game.pos.lastMove.bits;
}

// 1 when m is among the legal moves genmoves lists for the position.
inline int is_listed(GameSnapshot& s, Move m) {
  Move list[MAX_MOVES];
  const int n = genmoves(s.pos, list);
  for (int k = 0; k < n; ++k) {
    if (list[k] == m) return 1;
  }
  return 0;
}

// Makes m on the snapshot as the xboard front end makes a move on the game.
inline void play_on(GameSnapshot& s, Move m) {
  domove(s.pos, m);
  s.ply += 1;
}

enum class Row { OTHER, GO, USERMOVE };

// Which of the rows that move a line reaches: "go" exactly, or a word with
// "usermove" in it (no earlier row's word contains it, except through
// "protover").
inline Row moving_row(const char* word) {
  if (strcmp(word, "go") == 0) return Row::GO;
  if (strstr(word, "usermove") != nullptr && strstr(word, "protover") == nullptr)
    return Row::USERMOVE;
  return Row::OTHER;
}

// The user's Move of a "usermove" line, made as the xboard front end makes it, or
// NO_MOVE when the line names no move.
inline Move user_move_of(const Game& game, const char* line) {
  char text[COMMAND_LINE_SIZE];
  if (sscanf(line, "usermove %255s", text) != 1 || !valid_move_text(text)) return NO_MOVE;
  return parse_move(text, game.pos);
}

// Compares the game after a line with the game before it and the moves the
// line may have made. Returns nullptr, or what went wrong.
inline const char* moves_fault(const Game& game, GameSnapshot before, Row row, Move user) {
  int made = game.ply - before.ply;
  if (made < 0 || made > (row == Row::USERMOVE ? 2 : row == Row::GO ? 1 : 0))
    return "a command made an unexpected number of moves";
  if (row == Row::USERMOVE && made > 0) {
    if (user == NO_MOVE) return "usermove made a move from text that names none";
    play_on(before, user);
    --made;
  }
  // The search can only be held to leaving every bit as it found it on a
  // board that agrees with itself. An illegal user move can leave a colour
  // bit without a piece (a move from an empty square); making and taking
  // back a move onto such a square does not bring that bit back.
  const int exact = consistent_board(before.pos.board, before.pos.map);
  if (made > 0) {
    if (!is_listed(before, game.pos.lastMove)) return "the engine played a move it does not list";
    play_on(before, game.pos.lastMove);
  }
  if (exact && !is_game_position(before, game))
    return "the game position is not the one the moves give";
  return nullptr;
}

// Runs one input as a session. Returns nullptr, or what went wrong.
inline const char* run_xboard_session(const uint8_t* data, size_t size) {
  reset_session();
  XboardSession& s = session();
  char line[COMMAND_LINE_SIZE];
  char word[COMMAND_LINE_SIZE];
  size_t pos = 0;
  while (pos < size) {
    // The reader: through the newline, at most COMMAND_LINE_SIZE - 1 bytes
    // (a NUL byte ends the text the command loop sees, as it would).
    size_t n = 0;
    while (pos < size && n < size_t(COMMAND_LINE_SIZE - 1)) {
      const char c = char(data[pos++]);
      line[n++] = c;
      if (c == '\n') break;
    }
    line[n] = '\0';

    command_word(line, word);
    prepare_line(line, word);
    const GameSnapshot before = take_snapshot(s.game);
    const Row row = moving_row(word);
    const Move user = row == Row::USERMOVE ? user_move_of(s.game, line) : NO_MOVE;
    const int end = dispatch_line(s, line);
    if (end) break; // "quit" or "test": the session is over
    if (strcmp(word, "new") == 0 || strcmp(word, "setboard") == 0) {
      if (const char* fault = game_start_fault(s, word)) return fault;
    } else if (const char* fault = moves_fault(s.game, before, row, user)) {
      return fault;
    }
    bound_search(s);
  }

  // Whatever came before, "new" gives a clean game again.
  dispatch_line(s, "new\n");
  return game_start_fault(s, "new");
}

} // namespace fuzz
