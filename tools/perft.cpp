// Leaf counts of the move generator: perft "<FEN>" <depth> [divide]
//
// Prints the number of leaf positions at the given depth (with "divide", one
// line per root move first: its text and its count). Moves are generated with
// genmoves and the move just made is passed on as the last move, as the search
// does, so en passant only follows a double step made inside the tree (the
// en-passant field of the FEN only changes the key). Timing goes to stderr.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/perft.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: perft \"<FEN>\" <depth> [divide]\n");
    return 2;
  }
  build_board_tables();
  Position pos{};
  pos.side = WHITE;
  read_fen(argv[1], pos);
  int depth = std::atoi(argv[2]);
  int divide = argc > 3 && std::string(argv[3]) == "divide";

  auto start = std::chrono::steady_clock::now();
  uint64_t total = 0;
  if (depth <= 0) {
    total = 1;
  } else if (!divide) {
    total = perft(pos, depth);
  } else {
    Move list[MAX_MOVES];
    int n = genmoves(pos, list);
    for (int i = 0; i < n; i++) {
      uint64_t count = 1;
      if (depth > 1) {
        const MoveUndo undo = undo_point(pos);
        domove(pos, list[i]);
        count = perft(pos, depth - 1);
        undomove(pos, list[i], undo);
      }
      char text[8];
      std::printf("%s %llu\n", move_text(list[i], text), (unsigned long long)count);
      total += count;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu\n", (unsigned long long)total);
  std::fflush(stdout);
  std::fprintf(stderr, "%.3f s, %.0f leaves/s\n", seconds,
               seconds > 0 ? double(total) / seconds : 0.0);
  return 0;
}
