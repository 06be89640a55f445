// "position" through the real binary: every kind of move, checked by
// searching the result beside the same position given as a FEN (the FENs
// come from another engine's board display): the same scores and principal
// variations at every depth; moves that are not legal and FENs that cannot
// be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/uci/uci_session.h"

using namespace uci_test;

namespace {

std::vector<std::string> search_from(EngineProcess& e, const std::string& position) {
  e.send("ucinewgame");
  e.send(position);
  return e.search("go depth 4");
}

std::vector<std::string> notices(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (starts_with(l, "info string")) out.push_back(l);
  return out;
}

TEST(UciPosition, MovesOfEveryKindGiveTheSamePositionAsItsFen) {
  const struct {
    const char* position;
    const char* fen;
  } Cases[] = {
      // Castling on both wings.
      {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 d7d6 d2d3 c8g4 b1c3 d8d7 c1e3 "
       "e8c8",
       "2kr1b1r/pppq1ppp/2np1n2/4p3/2B1P1b1/2NPBN2/PPP2PPP/R2Q1RK1 w - - 5 8"},
      // Castling the rules allow while the rook's path is attacked (b8 by
      // the rook on b7; h8 by the rook on h1): the engine itself would not
      // castle there, but a GUI's castling is made.
      {"position fen r3k2r/1R1Nb2p/p3p2p/8/6P1/3P4/P4P1P/4K2R b Kkq - 0 24 moves e8c8",
       "2kr3r/1R1Nb2p/p3p2p/8/6P1/3P4/P4P1P/4K2R w K - 1 25"},
      {"position fen r3k2r/8/8/8/8/8/8/4K2R b kq - 0 1 moves e8g8",
       "r4rk1/8/8/8/8/8/8/4K2R w - - 1 2"},
      // A capture en passant ...
      {"position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6",
       "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
      // ... and the position where it can be made, from moves and from a FEN.
      {"position startpos moves e2e4 a7a6 e4e5 d7d5",
       "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3"},
      // Under-promotion, and a capturing one.
      {"position fen 8/P6k/8/8/8/8/1p4K1/R7 w - - 0 1 moves a7a8n b2a1r",
       "N7/7k/8/8/8/8/6K1/r7 w - - 0 2"},
      {"position fen 8/P6k/8/8/8/8/1p4K1/R7 w - - 0 1 moves a7a8q b2a1q",
       "Q7/7k/8/8/8/8/6K1/q7 w - - 0 2"},
  };
  Started s(ORVAST_UCI_BIN, 1); // the same search both ways: one thread
  s.engine.send("setoption name OwnBook value false");
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.position);
    auto by_moves = search_from(s.engine, c.position);
    auto by_fen = search_from(s.engine, std::string("position fen ") + c.fen);
    EXPECT_TRUE(notices(by_moves).empty());
    ASSERT_EQ(findings(by_moves).size(), 4u);
    EXPECT_EQ(findings(by_moves), findings(by_fen));
    EXPECT_EQ(bestmove_of(by_moves), bestmove_of(by_fen));
  }
}

// At the first move that is not legal the position is what the moves before
// it made, with one notice; a FEN that cannot be read leaves the position as
// it was.
TEST(UciPosition, KeepsWhatWasSetUpToTheFirstFault) {
  const char* const Faulty[] = {
      "position startpos moves e2e4 e7e5 e1g1 g1f3", // castling through a piece
      "position startpos moves e2e4 e7e5 e4e5",      // a pawn onto a pawn
      "position startpos moves e2e4 e7e5 e2e4",      // an empty square
      "position startpos moves e2e4 e7e5 d7d5",      // the other side's pawn
      "position startpos moves e2e4 e7e5 E2E4",      // not UCI's letters
      "position startpos moves e2e4 e7e5 g1f3x",     // one letter too many
      "position startpos moves e2e4 e7e5 zz",
      "position startpos moves e2e4 e7e5 d2d3q", // a promotion that is none
      "position startpos moves e2e4 e7e5 g1f3n", // a promotion letter on a knight's move
      "position startpos moves e2e4 e7e5 d1h5q", // and on a queen's
  };
  Started s(ORVAST_UCI_BIN, 1); // node counts compared: one thread
  EngineProcess& e = s.engine;
  e.send("setoption name OwnBook value false");
  const auto expected = iterations(search_from(e, "position startpos moves e2e4 e7e5"));
  ASSERT_EQ(expected.size(), 4u);
  for (const char* position : Faulty) {
    SCOPED_TRACE(position);
    auto lines = search_from(e, position);
    auto said = notices(lines);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("move 3"), std::string::npos) << said[0];
    EXPECT_EQ(iterations(lines), expected);
  }
  // A promotion needs its letter.
  auto lines = search_from(e, "position fen 8/P6k/8/8/8/8/6K1/8 w - - 0 1 moves a7a8");
  EXPECT_EQ(notices(lines).size(), 1u);
  EXPECT_EQ(findings(lines),
            findings(search_from(e, "position fen 8/P6k/8/8/8/8/6K1/8 w - - 0 1")));

  // Bad FENs: the position stays after e2e4 e7e5.
  const char* const BadFens[] = {
      "position fen",
      "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "position fen k7/8/8/8/8/8/8/R6K w - - 0 1 moves a1a2",
      "position",
      "position moves e2e4",
      "position endpos",
  };
  for (const char* bad : BadFens) {
    SCOPED_TRACE(bad);
    e.send("ucinewgame");
    e.send("position startpos moves e2e4 e7e5");
    e.send(bad);
    auto after = e.search("go depth 4");
    EXPECT_EQ(notices(after).size(), 1u);
    EXPECT_EQ(iterations(after), expected);
  }
}

// Castling the rules forbid.
TEST(UciPosition, RefusesCastlingTheRulesForbid) {
  const char* const Fens[] = {
      "r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1",  // e8g8 through f8, attacked
      "r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1",  // e8c8 through d8, attacked
      "r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1", // e8g8 into check on g8
      "r3k2r/8/8/8/8/8/8/4R1K1 b kq - 0 1", // out of check
      "r3k2r/8/8/8/8/8/8/4K3 b q - 0 1",    // e8g8 without the right
      "r3k1nr/8/8/8/8/8/8/4K3 b kq - 0 1",  // e8g8 over a knight
  };
  Started s(ORVAST_UCI_BIN, 1); // the same search both ways: one thread
  s.engine.send("setoption name OwnBook value false");
  for (const char* fen : Fens) {
    SCOPED_TRACE(fen);
    const std::string move = std::string(fen).find("3RK3") != std::string::npos ? "e8c8" : "e8g8";
    auto lines = search_from(s.engine, std::string("position fen ") + fen + " moves " + move);
    EXPECT_EQ(notices(lines).size(), 1u);
    EXPECT_EQ(findings(lines), findings(search_from(s.engine, std::string("position fen ") + fen)));
  }
}

// A game of hundreds of moves on one line.
TEST(UciPosition, LongGamesOnOneLine) {
  Started s;
  EngineProcess& e = s.engine;
  std::string line = "position startpos moves";
  for (int i = 0; i < 150; ++i) line += " g1f3 g8f6 f3g1 f6g8";
  line += " e2e4";
  e.send(line);
  auto lines = e.search("go depth 3");
  EXPECT_TRUE(notices(lines).empty());
  const std::string m = bestmove_of(lines);
  // Black to move: a black move.
  ASSERT_EQ(m.size(), 4u);
  EXPECT_TRUE(m[1] == '7' || m[1] == '8') << m;
}

} // namespace
