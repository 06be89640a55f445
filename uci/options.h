// The UCI engine's options: the values they hold, and the one table that
// declares each option (name, type, default, range or choices, what setting
// it does), from which the "uci" listing, "setoption", its error texts and
// the defaults come. An option is added with one line in the table of
// uci/options.cpp (and a field here where the engine reads its value).
#pragma once

#include <span>

#include "engine/strength.h"

struct UciSession;

// A string option's value.
using UciText = char[1024];

struct UciOptions {
  int hashMb;  // the table's size
  int ownBook; // 1: play book moves
  UciText bookFile;
  int moveOverheadMs; // kept off every clock
  UciText debugLogFile;
  int threads;       // threads that search
  int multiPv;       // best lines shown
  int ponder;        // the GUI may send "go ponder" (the engine searches the same either way)
  int limitStrength; // UCI_LimitStrength: play at the rating UCI_Elo
  int elo;           // UCI_Elo
  int randomSeed;    // seed of a limited strength's choices; 0: a new one for every move
  int chess960;      // UCI_Chess960: positions set from now on castle as Chess960 does
};

// The Move Overhead that the clock assumes unless a GUI sets another.
constexpr int UCI_OVERHEAD_DEFAULT = 50;
// The most best lines a search shows (a search result holds every one).
constexpr int UCI_MULTIPV_MAX = 64;

enum class UciOptionType { SPIN, CHECK, COMBO, STRING, BUTTON };

// What setting an option does in the engine.
using UciSetter = void (*)(UciSession&);

// One option as the GUI sees it, and where its value lives. Declared with
// spin_option, check_option, combo_option, string_option or button_option below.
struct UciOption {
  const char* name;
  UciOptionType type;
  // The value's place: a number (a spin's; a check's 0 or 1; a combo's index
  // into `choices`) or a text (a string's). A button has none.
  int UciOptions::*number = nullptr;
  UciText UciOptions::*text = nullptr;
  // The default: the number, or a string's text ("" is listed as <empty>).
  int defaultNumber = 0;
  const char* defaultText = "";
  // A spin's range. Where `systemMax` is given, the system may lower the top
  // (its answer 0: no bound of its own); an option whose range shrinks to one
  // value is not offered at all.
  int min = 0;
  int max = 0;
  int (*systemMax)() = nullptr;
  // A spin whose error text names its unit ("megabytes") instead of its
  // range.
  const char* unit = nullptr;
  // A combo's choices, in the order listed.
  std::span<const char* const> choices = {};
  // What a newly stored value does in the engine (a button: what pressing
  // it does); none for a value that is read where it is needed.
  UciSetter set = nullptr;

  // The same spin, its error text naming `unitWords` instead of the range.
  constexpr UciOption in_units(const char* unitWords) const {
    UciOption o = *this;
    o.unit = unitWords;
    return o;
  }
  // The same spin, its top lowered to what `limit` says the system allows.
  constexpr UciOption capped_by(int (*limit)()) const {
    UciOption o = *this;
    o.systemMax = limit;
    return o;
  }
};

constexpr UciOption spin_option(const char* name, int UciOptions::*value, int defaultValue, int min,
                                int max, UciSetter set = nullptr) {
  return {.name = name,
          .type = UciOptionType::SPIN,
          .number = value,
          .defaultNumber = defaultValue,
          .min = min,
          .max = max,
          .set = set};
}

constexpr UciOption check_option(const char* name, int UciOptions::*value, bool defaultValue,
                                 UciSetter set = nullptr) {
  return {.name = name,
          .type = UciOptionType::CHECK,
          .number = value,
          .defaultNumber = defaultValue ? 1 : 0,
          .set = set};
}

// `defaultChoice` is an index into `choices`.
constexpr UciOption combo_option(const char* name, int UciOptions::*value, int defaultChoice,
                                 std::span<const char* const> choices, UciSetter set = nullptr) {
  return {.name = name,
          .type = UciOptionType::COMBO,
          .number = value,
          .defaultNumber = defaultChoice,
          .choices = choices,
          .set = set};
}

constexpr UciOption string_option(const char* name, UciText UciOptions::*value,
                                  const char* defaultValue, UciSetter set = nullptr) {
  return {.name = name,
          .type = UciOptionType::STRING,
          .text = value,
          .defaultText = defaultValue,
          .set = set};
}

constexpr UciOption button_option(const char* name, UciSetter press) {
  return {.name = name, .type = UciOptionType::BUTTON, .set = press};
}

// The engine's options (uci/options.cpp).

// The engine's options, in the order "uci" lists them.
std::span<const UciOption> option_table();
// Puts every option to its default and applies it (table, threads, book).
void reset_options(UciSession& s);
// Opens the book the options name (none when OwnBook is off).
void apply_book(UciSession& s);
// The strength the options ask for, with its seed (a fresh one from the
// clock when Random Seed is 0).
Strength strength_of(const UciSession& s);

// The listing and the setting of a table of options (uci/setoption.cpp).

// The top of a spin's range on this system.
int option_max(const UciOption& option);
// Whether the option is listed and can be set on this system.
bool option_offered(const UciOption& option);
// Prints one "option ..." line for each option offered.
void print_options(std::span<const UciOption> table = option_table());
// Handles a "setoption name <id> [value <x>]" line. An unknown name or a
// value that cannot be read changes nothing and says so; a spin is clamped
// into range.
void command_setoption(UciSession& s, const char* line,
                       std::span<const UciOption> table = option_table());
