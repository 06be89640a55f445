// setoption in process: what each kind of value does to the option and what
// the engine says about it.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "tests/core_system.h"
#include "tests/fuzz/uci_fuzz_support.h"
#include "uci/options.h"
#include "uci/output.h"
#include "uci/session.h"

namespace {

// What one setoption line says, the info strings on.
std::string said(UciSession& s, const std::string& line,
                 std::span<const UciOption> table = option_table()) {
  begin_info_strings();
  std::string out;
  {
    uci_fuzz::OutputCatch catcher;
    command_setoption(s, line.c_str(), table);
    out = catcher.take();
  }
  end_info_strings();
  return out;
}

std::string notice(const std::string& text) { return "info string " + text + "\n"; }

// Each line is sent to options at their defaults; `number` or `text` is the
// option it sets and the value it must hold then (the default where the
// value was refused).
TEST(UciOptionTable, SetoptionReadsClampsOrRefusesEachValue) {
  const std::string longName(1023, 'x');
  const struct {
    std::string line;
    std::string said;
    int UciOptions::*number = nullptr;
    int want = 0;
    UciText UciOptions::*text = nullptr;
    std::string wantText = "";
  } Cases[] = {
      // Spins: names in any case and with any blanks; out of range is clamped.
      {"setoption name Hash value 16", "", &UciOptions::hashMb, 16},
      {"setoption  name   hash  value  -5 ", "", &UciOptions::hashMb, 1},
      {"setoption name Hash value lots",
       notice("Hash needs a whole number of megabytes; unchanged"), &UciOptions::hashMb, 64},
      {"setoption name Hash", notice("Hash needs a whole number of megabytes; unchanged"),
       &UciOptions::hashMb, 64},
      {"setoption name Move Overhead value 99999", "", &UciOptions::moveOverheadMs, 5000},
      {"setoption name Move Overhead value 1.5",
       notice("Move Overhead needs a whole number of milliseconds; unchanged"),
       &UciOptions::moveOverheadMs, 50},
      {"setoption name MultiPV value 0", "", &UciOptions::multiPv, 1},
      {"setoption name MultiPV value 5 6",
       notice("MultiPV needs a whole number from 1 to 64; unchanged"), &UciOptions::multiPv, 1},
      {"setoption name Threads value many",
       notice("Threads needs a whole number from 1 to 256; unchanged"), &UciOptions::threads, 1},
      {"setoption name UCI_Elo value 99999", "", &UciOptions::elo, 1850},
      {"setoption name UCI_Elo value",
       notice("UCI_Elo needs a whole number from 600 to 1850; unchanged"), &UciOptions::elo, 1200},
      {"setoption name Random Seed value 3000000000", "", &UciOptions::randomSeed, 2147483647},
      {"setoption name random  seed value -1", "", &UciOptions::randomSeed, 0},
      {"setoption name Random Seed value seven",
       notice("Random Seed needs a whole number from 0 to 2147483647; unchanged"),
       &UciOptions::randomSeed, 0},
      // Checks: true or false in any case, nothing else.
      {"setoption name OwnBook value FALSE", "", &UciOptions::ownBook, 0},
      {"setoption name OwnBook value perhaps", notice("OwnBook takes true or false; unchanged"),
       &UciOptions::ownBook, 1},
      {"setoption name Ponder", notice("Ponder takes true or false; unchanged"),
       &UciOptions::ponder, 0},
      {"setoption name UCI_Chess960 value true", "", &UciOptions::chess960, 1},
      // Strings: the value as given, <empty> for none, too long refused.
      {"setoption name BookFile value my  book.bin", "", nullptr, 0, &UciOptions::bookFile,
       "my book.bin"},
      {"setoption name BookFile value <empty>", "", nullptr, 0, &UciOptions::bookFile, ""},
      {"setoption name BookFile value", "", nullptr, 0, &UciOptions::bookFile, ""},
      {"setoption name BookFile", notice("BookFile needs a value; unchanged"), nullptr, 0,
       &UciOptions::bookFile, "book.bin"},
      {"setoption name Debug Log File value value", "", nullptr, 0, &UciOptions::debugLogFile,
       "value"},
      {"setoption name Debug Log File value " + longName, "", nullptr, 0, &UciOptions::debugLogFile,
       longName},
      {"setoption name Debug Log File value x" + longName, notice("file name too long; unchanged"),
       nullptr, 0, &UciOptions::debugLogFile, ""},
      // No option: the name as given.
      {"setoption name Nope value 3", notice("no such option: Nope")},
      {"setoption name", notice("no such option: ")},
      {"setoption name Hashvalue 3", notice("no such option: Hashvalue 3")},
      {"setoption names Hash value 3", notice("setoption without a name ignored")},
      {"setoption value 3", notice("setoption without a name ignored")},
  };
  const core_system::StandardMemory memory;
  UciSession s(memory);
  for (const auto& c : Cases) {
    reset_options(s);
    EXPECT_EQ(said(s, c.line), c.said) << c.line;
    if (c.number) EXPECT_EQ(s.options.*c.number, c.want) << c.line;
    if (c.text) EXPECT_EQ(std::string(s.options.*c.text), c.wantText) << c.line;
  }
}

// A set value reaches the engine (the table's size, the threads); the
// defaults bring it back.
TEST(UciOptionTable, SetValuesReachTheEngineAndResetRestoresThem) {
  const core_system::StandardMemory memory;
  UciSession s(memory);
  reset_options(s);
  ASSERT_EQ(s.engine.hash_mb(), 64);
  ASSERT_EQ(s.engine.threads(), 1);
  said(s, "setoption name Hash value 3");
  said(s, "setoption name Threads value 2");
  said(s, "setoption name MultiPV value 4");
  EXPECT_EQ(s.engine.hash_mb(), 3);
  EXPECT_EQ(s.engine.threads(), 2);
  reset_options(s);
  EXPECT_EQ(s.engine.hash_mb(), 64);
  EXPECT_EQ(s.engine.threads(), 1);
  EXPECT_EQ(s.options.multiPv, 1);
}

int oneThreadAlone() { return 1; }
int eightCores() { return 8; }

// A table of the kinds the engine's own does not hold: a combo, and spins
// whose top the system lowers, one of them to its bottom (so it is not
// offered, as Threads where the system runs one thread alone).
TEST(UciOptionTable, CombosAndSystemBoundSpinsFromATable) {
  static constexpr const char* Styles[] = {"Solid", "Normal", "Risky"};
  static constexpr UciOption Table[] = {
      combo_option("Style", &UciOptions::multiPv, 1, Styles),
      spin_option("Lonely", &UciOptions::randomSeed, 1, 1, 256).capped_by(oneThreadAlone),
      spin_option("Cores", &UciOptions::elo, 1, 1, 256).capped_by(eightCores),
  };
  std::string listed;
  {
    uci_fuzz::OutputCatch catcher;
    print_options(Table);
    listed = catcher.take();
  }
  EXPECT_EQ(listed, "option name Style type combo default Normal var Solid var Normal var Risky\n"
                    "option name Cores type spin default 1 min 1 max 8\n");

  const struct {
    const char* line;
    std::string said;
    int UciOptions::*number;
    int want;
  } Cases[] = {
      {"setoption name style value risky", "", &UciOptions::multiPv, 2},
      {"setoption name Style value Wild", notice("Style takes Solid, Normal or Risky; unchanged"),
       &UciOptions::multiPv, 1},
      {"setoption name Cores value 100", "", &UciOptions::elo, 8},
      {"setoption name Cores value x", notice("Cores needs a whole number from 1 to 8; unchanged"),
       &UciOptions::elo, 1},
      {"setoption name Lonely value 1", notice("no such option: Lonely"), &UciOptions::randomSeed,
       1},
  };
  const core_system::StandardMemory memory;
  UciSession s(memory);
  for (const auto& c : Cases) {
    s.options.multiPv = 1;
    s.options.elo = 1;
    s.options.randomSeed = 1;
    EXPECT_EQ(said(s, c.line, Table), c.said) << c.line;
    EXPECT_EQ(s.options.*c.number, c.want) << c.line;
  }
}

} // namespace
