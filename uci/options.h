// The UCI engine's options.
#pragma once

#include "engine/engine.h"
#include "engine/strength.h"
#include "search/table.h"

struct UciSession;

struct UciOptions {
  int hashMb;  // TABLE_MIN_MB..TABLE_MAX_MB, the table's size
  int ownBook; // 1: play book moves
  char bookFile[1024];
  int moveOverheadMs; // 0..5000, kept off every clock
  char debugLogFile[1024];
  int threads;       // 1..256, threads that search
  int multiPv;       // 1..64, best lines shown
  int ponder;        // the GUI may send "go ponder" (the engine searches the same either way)
  int limitStrength; // UCI_LimitStrength: play at the rating UCI_Elo
  int elo;           // UCI_Elo, STRENGTH_ELO_MIN..STRENGTH_ELO_MAX
  int randomSeed;    // seed of a limited strength's choices; 0: a new one for every move
  int chess960;      // UCI_Chess960: positions set from now on castle as Chess960 does
};

constexpr int UCI_HASH_MIN = TABLE_MIN_MB;
constexpr int UCI_HASH_MAX = TABLE_MAX_MB;
constexpr int UCI_HASH_DEFAULT = DEFAULT_HASH_MB;
constexpr int UCI_OVERHEAD_MIN = 0;
constexpr int UCI_OVERHEAD_MAX = 5000;
constexpr int UCI_OVERHEAD_DEFAULT = 50;
constexpr int UCI_THREADS_MIN = 1;
constexpr int UCI_THREADS_MAX = MAX_THREADS;
constexpr int UCI_THREADS_DEFAULT = 1;
constexpr int UCI_MULTIPV_MIN = 1;
constexpr int UCI_MULTIPV_MAX = 64;
constexpr int UCI_ELO_DEFAULT = 1200;
constexpr int UCI_SEED_MAX = 2147483647;

// Puts every option to its default and applies it (table, book, log).
void uci_options_reset(UciSession& s);
// Prints one "option ..." line for each option.
void uci_print_options();
// Handles a "setoption name <id> [value <x>]" line. An unknown name or a
// value that cannot be read changes nothing; a spin is clamped into range.
void uci_setoption(UciSession& s, const char* line);
// Opens the book the options name (none when OwnBook is off).
void uci_apply_book(UciSession& s);
// The strength the options ask for, with its seed (a fresh one from the
// clock when Random Seed is 0).
Strength uci_strength(const UciSession& s);
