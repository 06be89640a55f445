// The road of a game through the real binary: user moves answered with
// diagrams, the move line and the score line; force and go with the guard;
// result after a found mate; one debug-log line per search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/identity.h"
#include "tests/e2e/e2e_test_util.h"
#include "tests/e2e/engine_process.h"

using namespace e2e;

namespace {

const std::vector<std::string> StartDiagram = {"###ABCDEFGH###", "#8 rnbqkbnr", "#7 pppppppp",
                                               "#6 --------",    "#5 --------", "#4 --------",
                                               "#3 --------",    "#2 PPPPPPPP", "#1 RNBQKBNR"};

const std::vector<std::string> FeatureLines = {std::string("feature myname=\"Orvast ") +
                                                   ENGINE_VERSION + "\"",
                                               "feature reuse=1",
                                               "feature setboard=1",
                                               "feature memory=1",
                                               "feature smp=1",
                                               "feature usermove=1",
                                               "feature san=0",
                                               "feature time=1",
                                               "feature debug=1",
                                               "feature done=1"};

// Reads the engine's output line by line and checks its parts in order.
struct Reader {
  std::vector<std::string> lines;
  size_t at = 0;

  explicit Reader(const std::string& out) : lines(split_lines(out)) {}

  bool done() const { return at >= lines.size(); }
  std::string next() { return at < lines.size() ? lines[at++] : std::string("<end of output>"); }

  void expect_lines(const std::vector<std::string>& expected) {
    for (const auto& e : expected) EXPECT_EQ(next(), e) << "line " << at;
  }

  // A diagram; returns its eight ranks, rank 8 first, as 8 characters each.
  std::vector<std::string> diagram() {
    std::vector<std::string> ranks;
    EXPECT_TRUE(diagram_at(lines, at)) << "no diagram at line " << at;
    ++at;
    for (int r = 0; r < 8; ++r) {
      std::string l = next();
      ranks.push_back(l.size() >= 11 ? l.substr(3, 8) : "????????");
    }
    return ranks;
  }

  // The search output: the no-book line, the header and iterations
  // 1..depth (with any progress lines); returns the last iteration line.
  Thinking search(int depth) {
    EXPECT_EQ(next(), "# no book.bin found") << "line " << at;
    EXPECT_EQ(next(), "depth score time nodes move") << "line " << at;
    Thinking last{};
    int iteration = 0;
    while (!done()) {
      Thinking t;
      if (!parse_thinking(lines[at], t)) break;
      ++at;
      // A progress line belongs to the running iteration; the iteration
      // line closes it, so depths never go down.
      EXPECT_GE(t.depth, iteration == 0 ? 1 : iteration);
      EXPECT_LE(t.depth, iteration + 1);
      if (t.depth == iteration + 1) iteration = t.depth; // first line of the next iteration
      last = t;
    }
    EXPECT_EQ(iteration, depth);
    EXPECT_EQ(last.depth, depth);
    return last;
  }
};

char piece_at(const std::vector<std::string>& ranks, const std::string& sq) {
  return ranks[7 - (sq[1] - '1')][sq[0] - 'a'];
}

// The answer to a user move: diagram, move line and score line, consistent
// with the search's last iteration line and with the diagram before it.
Thinking expect_answer(Reader& r, const std::vector<std::string>& before, int depth) {
  Thinking last = r.search(depth);
  auto after = r.diagram();
  EXPECT_EQ(r.next(), "move " + last.move);
  EXPECT_EQ(r.next(), "");
  EXPECT_EQ(r.next(), "eval score = " + std::to_string(last.score));
  std::string from = last.move.substr(0, 2), to = last.move.substr(2, 2);
  EXPECT_EQ(piece_at(after, from), '-');
  EXPECT_EQ(piece_at(after, to), piece_at(before, from)) << last.move;
  return last;
}

TEST(E2eGame, TheRoadOfOneGame) {
  TempDir dir;
  auto s = run_engine(
      dir.path, lines_of({"xboard", "protover 2", "new", "level 40 5 0", "time 30000", "otim 30000",
                          "sd 3", "usermove e2e4", "time 29000", "otim 29500", "usermove d2d4",
                          "force", "go", "usermove g1f3", "result 1/2-1/2 {draw}", "quit"}));
  ASSERT_EQ(s.exit_code, 0);
  Reader r(s.out);
  r.expect_lines({"", std::string("Orvast ") + ENGINE_VERSION + " chess engine",
                  "xboard protocol 2; type 'xboard' or 'quit'", "", "> feature done=0"});
  r.expect_lines(FeatureLines);
  r.expect_lines(StartDiagram);

  // 1.e4: its diagram, then the engine's answer.
  auto d1 = r.diagram();
  EXPECT_EQ(d1[4], "----P---");
  EXPECT_EQ(d1[6], "PPPP-PPP");
  std::vector<Thinking> answers;
  answers.push_back(expect_answer(r, d1, 3));
  // 2.d4, answered.
  auto d2 = r.diagram();
  EXPECT_EQ(piece_at(d2, "d4"), 'P');
  answers.push_back(expect_answer(r, d2, 3));
  // force and go after an answered user move: nothing at all. The next user
  // move is answered again.
  auto d3 = r.diagram();
  EXPECT_EQ(piece_at(d3, "f3"), 'N');
  answers.push_back(expect_answer(r, d3, 3));
  EXPECT_TRUE(r.done()) << r.lines[r.at];

  // One statistics line per search, its node count that of the last
  // iteration line.
  auto log = debug_log(dir);
  ASSERT_EQ(log.size(), 3u);
  for (size_t i = 0; i < log.size(); ++i) {
    Stats st;
    EXPECT_TRUE(parse_stats(log[i], st)) << log[i];
    EXPECT_EQ(st.nodes, answers[i].nodes) << log[i];
  }
}

TEST(E2eGame, GoMovesWithoutDiagramOrScoreLine) {
  TempDir dir;
  auto s = run_engine(dir.path,
                      lines_of({"xboard", "new", "sd 2", "time 100000", "go", "usermove g8f6"}));
  ASSERT_EQ(s.exit_code, 0);
  Reader r(s.out);
  r.at = 5; // banner and the reply to xboard
  r.expect_lines(StartDiagram);
  Thinking t = r.search(2);
  EXPECT_EQ(r.next(), "move " + t.move);
  EXPECT_TRUE(t.move[1] == '1' || t.move[1] == '2') << t.move; // White moved
  auto d = r.diagram();
  EXPECT_EQ(piece_at(d, "f6"), 'n');
  expect_answer(r, d, 2);
  EXPECT_TRUE(r.done());
  EXPECT_EQ(debug_log(dir).size(), 2u);
}

TEST(E2eGame, ForceThenGoPlaysForTheOtherSideUntilAUserMoveIsAnswered) {
  TempDir dir;
  // Each part once the engine's move before it is out, as a front end sends
  // them (a "new" already waiting would withdraw the moves).
  auto s = run_engine_in_turns(
      dir.path, {lines_of({"xboard", "new", "sd 2", "time 100000", "force", "usermove e2e4", "go"}),
                 lines_of({"usermove d2d4"}), lines_of({"force", "go", "go", "new", "go"})});
  ASSERT_EQ(s.exit_code, 0);
  Reader r(s.out);
  r.at = 5;
  r.expect_lines(StartDiagram);
  r.diagram(); // e2e4 in force mode: only its diagram
  Thinking t = r.search(2);
  EXPECT_EQ(r.next(), "move " + t.move);
  EXPECT_TRUE(t.move[1] == '7' || t.move[1] == '8') << t.move; // Black moved
  auto d = r.diagram();
  expect_answer(r, d, 2);
  // Guard on: "force" and two "go"s do nothing; "new" lifts it.
  r.expect_lines(StartDiagram);
  t = r.search(2);
  EXPECT_EQ(r.next(), "move " + t.move);
  EXPECT_TRUE(r.done());
}

// A position with a mate in one for White (Ra8#) reached after the knights
// shuffle for `plies` half-moves; the engine then finds the mate at game ply
// `plies`, and the mated side scores at ply `plies` + 1.
std::string mate_after_shuffles(int plies, int* mate_score) {
  std::vector<std::string> cmds = {"xboard", "sd 2", "time 100000"};
  int black_first = plies % 2;
  int black_moves = black_first ? (plies + 1) / 2 : plies / 2;
  // Black's knight must end on b4, from where it blocks nothing on rank 8
  // (from c6 it could interpose on b8 or d8).
  bool starts_on_b4 = black_moves % 2 == 0;
  std::string fen = starts_on_b4 ? "7k/6pp/8/8/1n6/8/8/R2K2N1" : "7k/6pp/2n5/8/8/8/8/R2K2N1";
  cmds.push_back("setboard " + fen + (black_first ? " b" : " w") + " - - 0 1");
  cmds.push_back("force");
  const char* white[] = {"g1f3", "f3g1"};
  const char* black_from_b4[] = {"b4c6", "c6b4"};
  const char* black_from_c6[] = {"c6b4", "b4c6"};
  const char** black = starts_on_b4 ? black_from_b4 : black_from_c6;
  int w = 0, b = 0;
  for (int p = 0; p < plies; ++p) {
    bool black_to_move = (p % 2 == 0) == (black_first == 1);
    cmds.push_back(std::string("usermove ") + (black_to_move ? black[b++ % 2] : white[w++ % 2]));
  }
  cmds.push_back("go");
  cmds.push_back("result 1-0");
  *mate_score = 30000 - (plies + 1);
  return lines_of(cmds);
}

TEST(E2eGame, ResultAfterAMateFound) {
  const struct {
    int plies;
    bool mates;
  } cases[] = {{0, true}, {98, true}, {99, false}};
  for (const auto& c : cases) {
    TempDir dir;
    int score = 0;
    auto s = run_engine(dir.path, mate_after_shuffles(c.plies, &score));
    ASSERT_EQ(s.exit_code, 0);
    auto lines = split_lines(s.out);
    ASSERT_GE(lines.size(), 4u);
    size_t n = lines.size();
    if (c.mates) {
      EXPECT_EQ(lines[n - 2], "") << c.plies;
      EXPECT_EQ(lines[n - 1], "computer mates") << c.plies;
      n -= 2;
    }
    EXPECT_EQ(lines[n - 1], "move a1a8") << c.plies;
    Thinking t;
    ASSERT_TRUE(parse_thinking(lines[n - 2], t)) << lines[n - 2];
    EXPECT_EQ(t.depth, 2);
    EXPECT_EQ(t.score, score) << c.plies;
    EXPECT_EQ(t.score > 29900, c.mates);
  }
}

} // namespace
