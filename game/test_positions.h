// The six tactical positions of the built-in test. The xboard "test" command
// searches them to depth 9 and reports what it found; the bench tools of every
// front end search them to a fixed depth, and their node total is the
// engine's signature.
#pragma once

constexpr int TEST_POSITION_COUNT = 6;

inline constexpr const char* TestPositionFens[TEST_POSITION_COUNT] = {
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b ---- - 0 1",
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w ---- - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b ---- - 0 1",
    "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1",
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w ---- - 0 1",
    "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w ---- - 0 1",
};
