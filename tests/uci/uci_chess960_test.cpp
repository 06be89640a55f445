// Chess960 through the real binary: perft of the 960 start positions and of
// middle-game positions against Stockfish's (the independent count), in
// Chess960 mode and, for go perft by the rules, in standard chess; castling
// written and read as the king taking its rook, refused castling rights, the
// book left alone in Chess960.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/uci/uci_session.h"

using namespace uci_test;

namespace {

// The back rank of start position `n` in the standard numbering: the
// light-squared bishop from n % 4, the dark-squared one from the next base-4
// digit, the queen on one of the six squares left, the knights on a pair of
// the five left (10 pairs in order), and rook, king, rook on the last three.
std::string start_rank(int n) {
  std::string rank(8, ' ');
  rank[size_t(2 * (n % 4) + 1)] = 'B';
  n /= 4;
  rank[size_t(2 * (n % 4))] = 'B';
  n /= 4;
  auto place_on_free = [&](int k, char piece) {
    for (size_t f = 0; f < 8; ++f)
      if (rank[f] == ' ' && k-- == 0) rank[f] = piece;
  };
  place_on_free(n % 6, 'Q');
  n /= 6;
  static const int Knights[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                     {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  // The second knight first: placing the first would shift the free squares.
  place_on_free(Knights[n][1], 'N');
  place_on_free(Knights[n][0], 'N');
  for (const char piece : {'R', 'K', 'R'}) place_on_free(0, piece);
  return rank;
}

std::string start_fen(int n) {
  std::string black = start_rank(n);
  for (char& c : black) c = char(c - 'A' + 'a');
  return black + "/pppppppp/8/8/8/8/PPPPPPPP/" + start_rank(n) + " w KQkq - 0 1";
}

TEST(UciChess960, TheGeneratorMakesThe960StartPositions) {
  EXPECT_EQ(start_rank(0), "BBQNNRKR");
  EXPECT_EQ(start_rank(518), "RNBQKBNR");
  EXPECT_EQ(start_rank(959), "RKRNNQBB");
  std::set<std::string> ranks;
  for (int n = 0; n < 960; ++n) {
    const std::string r = start_rank(n);
    ranks.insert(r);
    // Bishops on squares of both colours, the king between the rooks.
    const size_t b1 = r.find('B'), b2 = r.rfind('B');
    const size_t k = r.find('K'), r1 = r.find('R'), r2 = r.rfind('R');
    EXPECT_EQ((b1 + b2) % 2, 1u) << r;
    EXPECT_TRUE(r1 < k && k < r2) << r;
    EXPECT_EQ(std::count(r.begin(), r.end(), 'N'), 2) << r;
    EXPECT_EQ(std::count(r.begin(), r.end(), 'Q'), 1) << r;
  }
  EXPECT_EQ(ranks.size(), 960u);
}

// The path of Debian's Stockfish, or "" when it is not installed.
std::string stockfish_path() {
  for (const char* p : {"/usr/games/stockfish", "/usr/bin/stockfish"})
    if (access(p, X_OK) == 0) return p;
  return "";
}

// Runs a program (the engine under test through its runner, or another
// program as it is) with `input` on its standard input, in `dir`; its
// standard output. A run that outlives the generous guard is killed.
std::string run_with_input(const e2e::TempDir& dir, const std::string& input, bool engine,
                           const std::string& program) {
  const std::string in = dir.file(engine ? "engine.in" : "other.in");
  const std::string out = dir.file(engine ? "engine.out" : "other.out");
  {
    FILE* f = fopen(in.c_str(), "w");
    if (f == nullptr) return "";
    fwrite(input.data(), 1, input.size(), f);
    fclose(f);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int i = open(in.c_str(), O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (i < 0 || o < 0 || chdir(dir.path.c_str()) != 0) _exit(127);
    dup2(i, 0);
    dup2(o, 1);
    if (engine) {
      e2e::exec_engine(program.c_str());
    } else {
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  const auto start = Clock::now();
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (ms_since(start) > 600000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << program << " was still counting after ten minutes";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return e2e::read_file(out);
}

// The divides of a run: for each "Nodes searched" line, the "move: count"
// lines before it, sorted, and the total.
std::vector<std::vector<std::string>> divides(const std::string& output) {
  static const std::regex Move("^[a-h][1-8][a-h][1-8][nbrq]?: [0-9]+$");
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> current;
  for (const std::string& line : e2e::split_lines(output)) {
    if (std::regex_match(line, Move)) {
      current.push_back(line);
    } else if (starts_with(line, "Nodes searched: ")) {
      std::sort(current.begin(), current.end());
      current.push_back(line);
      out.push_back(current);
      current.clear();
    }
  }
  return out;
}

struct PerftCase {
  bool chess960;
  std::string position; // the words after "position"
  int depth;
};

// Both engines count every case in one session each; each case's divide
// must be the same.
void compare_with_stockfish(const std::vector<PerftCase>& cases) {
  const std::string stockfish = stockfish_path();
  if (stockfish.empty())
    GTEST_SKIP() << "stockfish is not installed (tools/install-deps.sh installs it): Chess960 "
                    "perft is not compared";
  std::string input = "uci\n";
  for (const PerftCase& c : cases) {
    input +=
        std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false") + "\n";
    input += "position " + c.position + "\ngo perft " + std::to_string(c.depth) + "\n";
  }
  input += "isready\nquit\n";
  e2e::TempDir dir;
  const std::string ours = run_with_input(dir, input, true, ORVAST_UCI_BIN);
  const std::string theirs = run_with_input(dir, input, false, stockfish);
  // Every position and move was taken.
  for (const std::string& line : e2e::split_lines(ours))
    EXPECT_FALSE(starts_with(line, "info string")) << line;
  const auto a = divides(ours), b = divides(theirs);
  ASSERT_EQ(a.size(), cases.size());
  ASSERT_EQ(b.size(), cases.size()) << "Stockfish did not count every case";
  for (size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(a[k], b[k]) << cases[k].position << " depth " << cases[k].depth;
}

TEST(UciChess960Stockfish, PerftOfEveryStartPosition) {
  std::vector<PerftCase> cases;
  for (int n = 0; n < 960; ++n) cases.push_back({true, "fen " + start_fen(n), 4});
  compare_with_stockfish(cases);
}

TEST(UciChess960Stockfish, PerftOfMiddleGames) {
  compare_with_stockfish({
      // King on its end square g1 between the rooks of f1 and h1.
      {true, "fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", 4},
      {true, "fen 2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9", 4},
      // King on f1 beside its rook on g1, the two swapping.
      {true, "fen b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9", 4},
      {true, "fen qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9", 4},
      // Rook on its end square f1; a-side rook on b1.
      {true, "fen 1rqbkrbn/1ppppp1p/1n6/p1N3p1/8/2P4P/PP1PPPP1/1RQBKRBN w FBfb - 0 9", 4},
      {true, "fen rbbqn1kr/pp2p1pp/6n1/2pp1p2/2P4P/P7/BP1PPPP1/R1BQNNKR w HAha - 0 9", 4},
      {true, "fen rqbbknr1/1ppp2pp/p5n1/4pp2/P7/1PP5/1Q1PPPPP/R1BBKNRN w GAga - 0 9", 4},
      // Kings beside their rooks, on and between the end squares; a queen
      // behind the rook of b1; an X-FEN with an inner rook.
      {true, "fen 1r4kr/8/8/8/8/8/8/RK5R w HAh - 0 1", 4},
      {true, "fen rk5r/8/8/8/8/8/8/R4RK1 w Fa - 0 1", 4},
      {true, "fen 4k3/8/8/8/8/8/8/qRK4R w KQ - 0 1", 4},
      {true, "fen 5rk1/8/8/8/8/8/8/r4RK1 w Ff - 0 1", 4},
      {true, "fen 1r2k2r/8/8/8/8/8/8/RR2K2R w KBkq - 0 1", 3},
      // Castling read as the king taking its rook, then counted on.
      {true, "fen r5kr/8/8/8/8/8/8/RK5R w HAha - 0 1 moves b1a1 g8h8", 4},
      {true, "fen rk5r/8/8/8/8/8/8/R4RK1 w Fa - 0 1 moves g1f1 b8a8", 4},
      {true, "startpos moves e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1h1 e8h8", 3},
      {true, "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
      // Standard chess: go perft counts by the rules (under-promotions, and
      // castling with the rook's path attacked).
      {false, "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
      {false, "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4},
      {false, "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
      {false, "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5},
      {false, "fen 1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 3},
      {false, "startpos moves e2e4 d7d5 e4e5 f7f5", 3},
  });
}

TEST(UciChess960, CastlingIsTheKingTakingItsRook) {
  Started s(ORVAST_UCI_BIN, 1);
  EngineProcess& e = s.engine;
  e.send("setoption name UCI_Chess960 value true");
  // Castling is the one mate in one: the rook of h1 reaches f1 past the king
  // already on g1, and every square of the black king is taken.
  e.send("position fen 4rkr1/4p1p1/8/8/8/8/8/6KR w H - 0 1");
  EXPECT_EQ(bestmove_of(e.search("go depth 3")), "g1h1");
  // The standard start position castles onto the rook too; e1g1 is a king
  // move of two squares, which Chess960 has not.
  e.send("position startpos moves e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1g1");
  const size_t before = e.lines().size();
  e.send("isready");
  e.wait_for_prefix("readyok");
  ASSERT_GT(e.lines().size(), before);
  EXPECT_TRUE(starts_with(e.lines()[before], "info string move 7 \"e1g1\" is not legal"))
      << e.lines()[before];
  e.send("quit");
  EXPECT_EQ(e.wait_exit(10000), 0);
}

// The lines of one "go perft".
std::vector<std::string> perft_lines(EngineProcess& e, int depth) {
  const size_t from = e.lines().size();
  e.send("go perft " + std::to_string(depth));
  e.wait_for_prefix("Nodes searched", 30000);
  e.send("isready");
  e.wait_for_prefix("readyok");
  return std::vector<std::string>(e.lines().begin() + long(from), e.lines().end() - 1);
}

TEST(UciChess960, GoPerftPrintsTheDivideAndTheTotal) {
  Started s(ORVAST_UCI_BIN, 1);
  EngineProcess& e = s.engine;
  e.send("position startpos");
  // Twenty moves, each answered by twenty: 400 (as printed by Stockfish).
  const auto lines = perft_lines(e, 2);
  ASSERT_EQ(lines.size(), 23u);
  for (int k = 0; k < 20; ++k) {
    const std::string& l = lines[size_t(k)];
    EXPECT_TRUE(start_position_move(l.substr(0, 4)) && l.substr(4) == ": 20") << l;
  }
  EXPECT_EQ(lines[20], "");
  EXPECT_EQ(lines[21], "Nodes searched: 400");
  EXPECT_EQ(lines[22], "");
  e.send("go perft x");
  e.send("go perft 0");
  e.send("isready");
  e.wait_for_prefix("readyok");
  EXPECT_EQ(e.count_prefix("info string go perft needs a depth"), 2);
}

TEST(UciChess960, BadCastlingRightsAreRefusedAndThePositionKept) {
  Started s(ORVAST_UCI_BIN, 1);
  EngineProcess& e = s.engine;
  e.send("setoption name UCI_Chess960 value true");
  e.send("position fen 4k3/8/8/8/8/8/8/R3K2R w HA - 0 1");
  // The rooks 10 + 9, the king 5 and two castlings, counted by hand.
  const auto kept = perft_lines(e, 1);
  EXPECT_EQ(kept[kept.size() - 2], "Nodes searched: 26");
  for (const char* field : {"HC", "KQkq", "Kx", "HG"}) {
    e.send(std::string("position fen 4k3/8/8/8/8/8/8/R3K1RR w ") + field + " - 0 1");
    const auto lines = perft_lines(e, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(starts_with(lines.front(), "info string FEN not read (")) << field;
    EXPECT_NE(lines.front().find("the position is unchanged"), std::string::npos) << field;
    EXPECT_EQ(lines[lines.size() - 2], "Nodes searched: 26") << field;
  }
}

TEST(UciChess960, TheBookIsNotAskedInChess960) {
  Started s(ORVAST_UCI_BIN, 1);
  // The start position's Polyglot key, as published with the format.
  const uint64_t start_key = 0x463b96181691fc9cULL;
  e2e::write_book(s.dir.file("book.bin"), {{start_key, e2e::book_move("d2d4"), 10}});
  EngineProcess& e = s.engine;
  e.send("setoption name BookFile value book.bin");
  e.send("setoption name UCI_Chess960 value true");
  e.send("position startpos");
  auto lines = e.search("go depth 2");
  EXPECT_EQ(iterations(lines).size(), 2u);
  for (const auto& l : lines) EXPECT_FALSE(starts_with(l, "info string")) << l;
  e.send("setoption name UCI_Chess960 value false");
  e.send("position startpos");
  EXPECT_EQ(bestmove_of(e.search("go depth 2")), "d2d4");
}

} // namespace
