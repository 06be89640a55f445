// The principal variations the UCI engine shows end where the game would be
// drawn: with the move into a position that then stands for the third time
// in the game and the line, or with the hundredth ply without a capture or
// a pawn move (match runners check both, and GUIs show the line as played).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/movetext.h"
#include "game/game.h"
#include "tests/uci/uci_session.h"

namespace {

using namespace uci_test;

// The game a position command gives, built by the core alone.
Game game_of(const std::string& fen, const std::vector<std::string>& moves) {
  build_board_tables();
  Game g;
  g.reset();
  const char* why = "";
  EXPECT_TRUE(g.set_checked_fen(fen.c_str(), &why)) << why;
  for (const auto& t : moves) {
    const Move m = legal_move_from_text(g.pos, t.c_str());
    EXPECT_NE(m, NO_MOVE) << t;
    g.play(m);
  }
  return g;
}

std::vector<std::string> pv_of(const std::string& line) {
  const auto w = words(line);
  for (size_t i = 0; i < w.size(); ++i)
    if (w[i] == "pv") return std::vector<std::string>(w.begin() + long(i) + 1, w.end());
  return {};
}

// Plays the line on in the game: "" when every move but the last leaves a
// position the rules do not draw, else what is wrong. Repetitions are
// counted over every position since the FEN (keys with the side to move),
// the fifty-move count from the FEN's half-move clock.
std::string draw_inside(Game g, const std::vector<std::string>& line) {
  std::vector<HashKey> seen;
  for (int p = 0; p < g.ply; ++p) seen.push_back(g.history[p]);
  int quiet = g.halfmoves;
  for (size_t k = 0; k < line.size(); ++k) {
    seen.push_back(g.pos.board.hash);
    Move m = legal_move_from_text(g.pos, line[k].c_str());
    if (m == NO_MOVE) return "move " + std::to_string(k + 1) + " " + line[k] + " is illegal";
    quiet = move_piece(m) == PAWN || move_captured(m) != EMPTY ? 0 : quiet + 1;
    g.make(m);
    int count = 1;
    for (HashKey key : seen) count += key == g.pos.board.hash;
    if (k + 1 < line.size() && count >= 3)
      return "the line goes on after " + line[k] + ", the third repetition";
    if (k + 1 < line.size() && quiet >= 100)
      return "the line goes on after " + line[k] + ", the fifty-move rule's draw";
  }
  return "";
}

TEST(UciPv, EndsAtTheGamesDraws) {
  const std::string Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const std::vector<std::string> Shuffle = {"g1f3", "g8f6", "f3g1", "f6g8",
                                            "g1f3", "g8f6", "f3g1", "f6g8"};
  std::vector<std::string> shuffleThenNc3 = Shuffle;
  shuffleThenNc3.push_back("b1c3");
  const struct {
    std::string fen;
    std::vector<std::string> moves;
    std::string go;
    size_t longest; // the most moves a line may have here
  } Cases[] = {
      // Nf3 makes its position stand a third time: the line is that move.
      {Start, Shuffle, "go depth 6 searchmoves g1f3", 1},
      // Lines from the start position once it has stood three times, and
      // after Nc3 (where ...Nc6 Nb1 Nb8 would make it stand a fourth).
      {Start, Shuffle, "go depth 7", 7},
      {Start, shuffleThenNc3, "go depth 7", 7},
      // 98 quiet plies: a line of quiet moves ends after two.
      {"4k3/4p3/8/8/8/8/8/4K2R w K - 98 80", {}, "go depth 7", 7},
      {"4k3/4p3/8/8/8/8/8/4K2R w K - 98 80", {}, "go depth 5 searchmoves h1h2", 5},
      // Rook and king against king, 90 quiet plies behind.
      {"8/8/8/4k3/8/8/8/4K2R w - - 90 120", {}, "go depth 12", 10},
  };
  Started s(ORVAST_UCI_BIN, 1);
  EngineProcess& e = s.engine;
  e.send("setoption name OwnBook value false");
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.fen + " / " + c.go);
    std::string command = "position fen " + c.fen;
    if (!c.moves.empty()) {
      command += " moves";
      for (const auto& m : c.moves) command += " " + m;
    }
    e.send(command);
    const Game g = game_of(c.fen, c.moves);
    const auto lines = e.search(c.go);
    int shown = 0;
    for (const auto& l : lines) {
      if (!iteration_line(l)) continue;
      ++shown;
      const auto pv = pv_of(l);
      ASSERT_FALSE(pv.empty()) << l;
      EXPECT_EQ(draw_inside(g, pv), "") << l;
      EXPECT_LE(pv.size(), c.longest) << l;
    }
    EXPECT_GT(shown, 0);
  }
}

} // namespace
