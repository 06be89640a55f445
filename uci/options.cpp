// The engine's UCI options: the table that declares them (the table size,
// clearing it, the opening book, the time kept for the pipes and the GUI, the
// statistics log, the threads that search, the number of best lines,
// pondering, the limited strength and Chess960), what setting each does, and
// their defaults.
#include "uci/options.h"

#include <climits>
#include <cstdio>

#include "engine/engine.h"
#include "platform/threads.h"
#include "search/table.h"
#include "uci/output.h"
#include "uci/session.h"

namespace {

// A size in bytes as whole megabytes, else kilobytes, else bytes (rounded
// down).
void size_text(size_t bytes, char* out, size_t outSize) {
  if (bytes >= size_t(1) << 20) {
    snprintf(out, outSize, "%zu MB", bytes >> 20);
  } else if (bytes >= size_t(1) << 10) {
    snprintf(out, outSize, "%zu KB", bytes >> 10);
  } else {
    snprintf(out, outSize, "%zu bytes", bytes);
  }
}

// What a new Hash does: a table of that size, emptied; a size the system
// cannot give whole is said with the size the table got.
void resize_table(UciSession& s) {
  s.engine.set_hash(s.options.hashMb);
  if (!s.engine.table().cut()) return;
  char got[32];
  size_text(s.engine.table().bytes(), got, sizeof got);
  char notice[160];
  snprintf(notice, sizeof notice, "Hash %d MB is more than the system gave; the table has %s",
           s.options.hashMb, got);
  info_string(notice);
}

void clear_table(UciSession& s) { s.engine.clear_hash(); }

void start_threads(UciSession& s) { s.engine.set_threads(s.options.threads); }

// Every option, in the order "uci" lists them.
constexpr UciOption Options[] = {
    spin_option("Hash", &UciOptions::hashMb, DEFAULT_HASH_MB, TABLE_MIN_MB, TABLE_MAX_MB,
                resize_table)
        .in_units("megabytes"),
    button_option("Clear Hash", clear_table),
    check_option("OwnBook", &UciOptions::ownBook, true, apply_book),
    string_option("BookFile", &UciOptions::bookFile, "book.bin", apply_book),
    spin_option("Move Overhead", &UciOptions::moveOverheadMs, UCI_OVERHEAD_DEFAULT, 0, 5000)
        .in_units("milliseconds"),
    string_option("Debug Log File", &UciOptions::debugLogFile, ""),
    // Not offered where the system runs one thread alone.
    spin_option("Threads", &UciOptions::threads, 1, 1, MAX_THREADS, start_threads)
        .capped_by(system_thread_limit),
    spin_option("MultiPV", &UciOptions::multiPv, 1, 1, UCI_MULTIPV_MAX),
    // The GUI's own setting: pondering is its "go ponder".
    check_option("Ponder", &UciOptions::ponder, false),
    check_option("UCI_LimitStrength", &UciOptions::limitStrength, false),
    spin_option("UCI_Elo", &UciOptions::elo, 1200, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX),
    spin_option("Random Seed", &UciOptions::randomSeed, 0, 0, INT_MAX),
    check_option("UCI_Chess960", &UciOptions::chess960, false, apply_book),
};

} // namespace

std::span<const UciOption> option_table() { return Options; }

void apply_book(UciSession& s) {
  s.reporter.bookMissingSaid = 0;
  // The book's moves are for standard chess.
  const bool book = s.options.ownBook && !s.options.chess960;
  s.engine.open_book(book ? s.options.bookFile : nullptr);
}

void reset_options(UciSession& s) {
  for (const UciOption& o : option_table()) {
    if (o.number != nullptr) s.options.*o.number = o.defaultNumber;
    if (o.text != nullptr) snprintf(s.options.*o.text, sizeof(UciText), "%s", o.defaultText);
  }
  // The engine as the defaults have it, each part once: the table (kept
  // when it has that size already, so that start-up fills it once), the
  // threads, the book.
  if (s.engine.hash_mb() != s.options.hashMb) s.engine.set_hash(s.options.hashMb);
  s.engine.set_threads(s.options.threads);
  apply_book(s);
}

Strength strength_of(const UciSession& s) {
  Strength strength;
  strength.limited = s.options.limitStrength != 0;
  strength.elo = s.options.elo;
  strength.seed = uint64_t(s.options.randomSeed);
  if (strength.seed == 0) {
    // A fresh seed from the clocks: the wall clock's millisecond and the
    // process's CPU microsecond.
    const Clocks& clocks = s.engine.clocks();
    strength.seed = uint64_t(clocks.wall_ms()) << 24 ^ uint64_t(clocks.cpu_clock());
  }
  return strength;
}
