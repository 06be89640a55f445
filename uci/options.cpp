// The engine's UCI options: the table size, clearing it, the opening book,
// the time kept for the pipes and the GUI, the statistics log, the threads
// that search, the number of best lines, pondering, the limited strength and
// Chess960.
#include "uci/options.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/threads.h"
#include "uci/input.h"
#include "uci/output.h"
#include "uci/session.h"

namespace {

// Copies `text` with runs of blanks made one space and blanks at both ends
// removed.
void squeeze(const char* text, size_t n, char* out, size_t outSize) {
  size_t k = 0;
  int blank = 0;
  for (size_t i = 0; i < n && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      blank = k > 0;
      continue;
    }
    if (blank && k + 1 < outSize) out[k++] = ' ';
    blank = 0;
    if (k + 1 < outSize) out[k++] = c;
  }
  out[k] = '\0';
}

// The integer the whole text names, clamped into [lo, hi]; 0 when the text
// is no integer.
int read_spin(const char* text, int lo, int hi, int* value) {
  if (text[0] == '\0') return 0;
  char* end = nullptr;
  errno = 0;
  long long v = strtoll(text, &end, 10);
  if (end == text || *end != '\0') return 0;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  *value = int(v);
  return 1;
}

// A check option's value: "true" or "false", in any case; 0 for anything
// else.
int read_check(const char* text, int* value) {
  if (strcasecmp(text, "true") == 0) {
    *value = 1;
  } else if (strcasecmp(text, "false") == 0) {
    *value = 0;
  } else {
    return 0;
  }
  return 1;
}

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

// Sets a string option; a value too long for it changes nothing.
int set_string(char* field, size_t size, const char* value) {
  // GUIs write an empty string as "<empty>".
  if (strcmp(value, "<empty>") == 0) value = "";
  const size_t n = strlen(value);
  if (n >= size) {
    uci_info_string("file name too long; unchanged");
    return 0;
  }
  memcpy(field, value, n + 1);
  return 1;
}

// The most threads the Threads option offers: the engine's most, or fewer
// where the system runs no more; 1 where the system has one thread alone (the
// option is then not offered at all).
int threads_max() {
  const int limit = system_thread_limit();
  return limit > 0 && limit < UCI_THREADS_MAX ? limit : UCI_THREADS_MAX;
}

} // namespace

void uci_apply_book(UciSession& s) {
  s.reporter.bookMissingSaid = 0;
  // The book's moves are for standard chess.
  const bool book = s.options.ownBook && !s.options.chess960;
  s.engine.open_book(book ? s.options.bookFile : nullptr);
}

void uci_options_reset(UciSession& s) {
  UciOptions& o = s.options;
  o.hashMb = UCI_HASH_DEFAULT;
  o.ownBook = 1;
  snprintf(o.bookFile, sizeof o.bookFile, "book.bin");
  o.moveOverheadMs = UCI_OVERHEAD_DEFAULT;
  o.debugLogFile[0] = '\0';
  o.threads = UCI_THREADS_DEFAULT;
  o.multiPv = 1;
  o.ponder = 0;
  o.limitStrength = 0;
  o.elo = UCI_ELO_DEFAULT;
  o.randomSeed = 0;
  o.chess960 = 0;
  if (s.engine.hash_mb() != s.options.hashMb) s.engine.set_hash(s.options.hashMb);
  s.engine.set_threads(s.options.threads);
  uci_apply_book(s);
}

void uci_print_options() {
  char line[256];
  snprintf(line, sizeof line, "option name Hash type spin default %d min %d max %d",
           UCI_HASH_DEFAULT, UCI_HASH_MIN, UCI_HASH_MAX);
  uci_send(line);
  uci_send("option name Clear Hash type button");
  uci_send("option name OwnBook type check default true");
  uci_send("option name BookFile type string default book.bin");
  snprintf(line, sizeof line, "option name Move Overhead type spin default %d min %d max %d",
           UCI_OVERHEAD_DEFAULT, UCI_OVERHEAD_MIN, UCI_OVERHEAD_MAX);
  uci_send(line);
  uci_send("option name Debug Log File type string default <empty>");
  if (threads_max() > 1) {
    snprintf(line, sizeof line, "option name Threads type spin default %d min %d max %d",
             UCI_THREADS_DEFAULT, UCI_THREADS_MIN, threads_max());
    uci_send(line);
  }
  snprintf(line, sizeof line, "option name MultiPV type spin default 1 min %d max %d",
           UCI_MULTIPV_MIN, UCI_MULTIPV_MAX);
  uci_send(line);
  uci_send("option name Ponder type check default false");
  uci_send("option name UCI_LimitStrength type check default false");
  snprintf(line, sizeof line, "option name UCI_Elo type spin default %d min %d max %d",
           UCI_ELO_DEFAULT, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
  uci_send(line);
  snprintf(line, sizeof line, "option name Random Seed type spin default 0 min 0 max %d",
           UCI_SEED_MAX);
  uci_send(line);
  uci_send("option name UCI_Chess960 type check default false");
}

Strength uci_strength(const UciSession& s) {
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

void uci_setoption(UciSession& s, const char* line) {
  UciOptions& o = s.options;
  static char name[UCI_LINE_SIZE];
  static char value[UCI_LINE_SIZE];
  // "setoption name <id> [value <x>]": the id may hold spaces, so it runs up
  // to the word "value".
  const char* p = strstr(line, "setoption");
  p = p ? p + 9 : line;
  while (*p == ' ' || *p == '\t') ++p;
  if (strncmp(p, "name", 4) != 0 || (p[4] != ' ' && p[4] != '\t' && p[4] != '\0')) {
    uci_info_string("setoption without a name ignored");
    return;
  }
  p += 4;
  const char* v = nullptr;
  for (const char* q = p; (q = strstr(q, "value")) != nullptr; q += 5) {
    const int starts = q == p || q[-1] == ' ' || q[-1] == '\t';
    const int ends = q[5] == '\0' || q[5] == ' ' || q[5] == '\t';
    if (starts && ends) {
      v = q;
      break;
    }
  }
  squeeze(p, v ? size_t(v - p) : strlen(p), name, sizeof name);
  squeeze(v ? v + 5 : "", v ? strlen(v + 5) : 0, value, sizeof value);
  const int hasValue = v != nullptr;

  char notice[160];
  if (strcasecmp(name, "Hash") == 0) {
    int mb = 0;
    if (!hasValue || !read_spin(value, UCI_HASH_MIN, UCI_HASH_MAX, &mb)) {
      uci_info_string("Hash needs a whole number of megabytes; unchanged");
      return;
    }
    o.hashMb = mb;
    s.engine.set_hash(s.options.hashMb);
    if (s.engine.table().cut()) {
      char got[32];
      size_text(s.engine.table().bytes(), got, sizeof got);
      snprintf(notice, sizeof notice, "Hash %d MB is more than the system gave; the table has %s",
               mb, got);
      uci_info_string(notice);
    }
  } else if (strcasecmp(name, "Clear Hash") == 0) {
    s.engine.clear_hash();
  } else if (strcasecmp(name, "OwnBook") == 0) {
    if (!read_check(value, &o.ownBook)) {
      uci_info_string("OwnBook takes true or false; unchanged");
      return;
    }
    uci_apply_book(s);
  } else if (strcasecmp(name, "BookFile") == 0) {
    if (!hasValue) {
      uci_info_string("BookFile needs a value; unchanged");
      return;
    }
    if (set_string(o.bookFile, sizeof o.bookFile, value)) uci_apply_book(s);
  } else if (strcasecmp(name, "Move Overhead") == 0) {
    int ms = 0;
    if (!hasValue || !read_spin(value, UCI_OVERHEAD_MIN, UCI_OVERHEAD_MAX, &ms)) {
      uci_info_string("Move Overhead needs a whole number of milliseconds; unchanged");
      return;
    }
    o.moveOverheadMs = ms;
  } else if (strcasecmp(name, "Debug Log File") == 0) {
    if (!hasValue) {
      uci_info_string("Debug Log File needs a value; unchanged");
      return;
    }
    set_string(o.debugLogFile, sizeof o.debugLogFile, value);
  } else if (strcasecmp(name, "Threads") == 0 && threads_max() > 1) {
    int threads = 0;
    if (!hasValue || !read_spin(value, UCI_THREADS_MIN, threads_max(), &threads)) {
      snprintf(notice, sizeof notice, "Threads needs a whole number from %d to %d; unchanged",
               UCI_THREADS_MIN, threads_max());
      uci_info_string(notice);
      return;
    }
    o.threads = threads;
    s.engine.set_threads(s.options.threads);
  } else if (strcasecmp(name, "MultiPV") == 0) {
    int lines = 0;
    if (!hasValue || !read_spin(value, UCI_MULTIPV_MIN, UCI_MULTIPV_MAX, &lines)) {
      uci_info_string("MultiPV needs a whole number from 1 to 64; unchanged");
      return;
    }
    o.multiPv = lines;
  } else if (strcasecmp(name, "Ponder") == 0) {
    // The GUI's own setting: pondering is its "go ponder".
    if (!read_check(value, &o.ponder)) {
      uci_info_string("Ponder takes true or false; unchanged");
      return;
    }
  } else if (strcasecmp(name, "UCI_LimitStrength") == 0) {
    if (!read_check(value, &o.limitStrength)) {
      uci_info_string("UCI_LimitStrength takes true or false; unchanged");
      return;
    }
  } else if (strcasecmp(name, "UCI_Elo") == 0) {
    int elo = 0;
    if (!hasValue || !read_spin(value, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX, &elo)) {
      snprintf(notice, sizeof notice, "UCI_Elo needs a whole number from %d to %d; unchanged",
               STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
      uci_info_string(notice);
      return;
    }
    o.elo = elo;
  } else if (strcasecmp(name, "Random Seed") == 0) {
    int seed = 0;
    if (!hasValue || !read_spin(value, 0, UCI_SEED_MAX, &seed)) {
      uci_info_string("Random Seed needs a whole number from 0 to 2147483647; unchanged");
      return;
    }
    o.randomSeed = seed;
  } else if (strcasecmp(name, "UCI_Chess960") == 0) {
    if (!read_check(value, &o.chess960)) {
      uci_info_string("UCI_Chess960 takes true or false; unchanged");
      return;
    }
    uci_apply_book(s);
  } else {
    snprintf(notice, sizeof notice, "no such option: %.100s", name);
    uci_info_string(notice);
  }
}
