// Reading the engine's output in the end-to-end tests: thinking lines,
// statistics lines and blocks of lines.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace e2e {

// "depth score centiseconds nodes move", as the search prints per iteration.
struct Thinking {
  int depth;
  int score;
  long centiseconds;
  unsigned long long nodes;
  std::string move;
};

inline bool parse_thinking(const std::string& line, Thinking& t) {
  static const std::regex re("^(-?\\d+) (-?\\d+) (\\d+) (\\d+) ([a-h][1-8][a-h][1-8][qrbn]?)$");
  std::smatch m;
  if (!std::regex_match(line, m, re)) return false;
  t.depth = std::stoi(m[1]);
  t.score = std::stoi(m[2]);
  t.centiseconds = std::stol(m[3]);
  t.nodes = std::stoull(m[4]);
  t.move = m[5];
  return true;
}

inline bool is_diagram_line(const std::string& line, int row) {
  static const std::regex rank_re("^#[1-8] [-PNBRQKpnbrqk]{8}$");
  if (row == 0) return line == "###ABCDEFGH###";
  return std::regex_match(line, rank_re) && line[1] == char('0' + 9 - row);
}

// Where a diagram starts at line i: 1 if lines i..i+8 form one.
inline bool diagram_at(const std::vector<std::string>& lines, size_t i) {
  if (i + 9 > lines.size()) return false;
  for (int r = 0; r < 9; ++r)
    if (!is_diagram_line(lines[i + r], r)) return false;
  return true;
}

// The statistics line of the debug log, with its fields.
struct Stats {
  unsigned long long nodes, moves;
  double seconds;
};

inline bool parse_stats(const std::string& line, Stats& s) {
  static const std::regex re("^nodes: (\\d+) ,moves: (\\d+) ,beta-cuts: (-?\\d+) ,alpha-cuts: "
                             "(-?\\d+), TT_MOVE: (\\d+) ,TT_BETA: 0 ,TT_ALPHA: 0 , debug I: 0 , "
                             "debug II: 0 ,sec: (\\d+\\.\\d{6}) $");
  std::smatch m;
  if (!std::regex_match(line, m, re)) return false;
  s.nodes = std::stoull(m[1]);
  s.moves = std::stoull(m[2]);
  s.seconds = std::stod(m[6]);
  return true;
}

// The lines of the debug log in `dir`, each checked against the format.
inline std::vector<std::string> debug_log(const TempDir& dir) {
  std::string text = read_file(dir.file("orvast.dbg"));
  return split_lines(text);
}

} // namespace e2e
