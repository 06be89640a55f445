// The option references of the man page (man/orvast-uci.6) and of
// docs/protocols.md against the options the engine lists in its answer to
// "uci": every option, in the engine's order, with its type, default and
// range, and no option the engine does not have.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_test_util.h"
#include "tests/uci/uci_session.h"

using namespace uci_test;

namespace {

struct Listed {
  std::string name, type, defaultValue, min, max;
  std::vector<std::string> choices;
};

// The options of the engine's "option name ..." lines, in their order.
std::vector<Listed> listed_options() {
  e2e::TempDir dir;
  EngineProcess engine(dir.path);
  engine.send("uci");
  engine.wait_for_prefix("uciok", 30000);
  engine.send("quit");
  engine.wait_exit(10000);
  std::vector<Listed> options;
  for (const std::string& line : engine.lines()) {
    const std::vector<std::string> w = words(line);
    if (w.size() < 2 || w[0] != "option" || w[1] != "name") continue;
    Listed o;
    std::string* into = &o.name;
    for (size_t i = 2; i < w.size(); ++i) {
      const std::string& word = w[i];
      if (word == "type" && i + 1 < w.size()) {
        o.type = w[++i];
        into = nullptr;
      } else if (into != &o.name && (word == "default" || word == "min" || word == "max")) {
        into = word == "default" ? &o.defaultValue : word == "min" ? &o.min : &o.max;
      } else if (into != &o.name && word == "var") {
        o.choices.emplace_back();
        into = &o.choices.back();
      } else if (into != nullptr) {
        *into += (into->empty() ? "" : " ") + word;
      }
    }
    options.push_back(o);
  }
  return options;
}

std::string shown_default(const std::string& value) { return value == "<empty>" ? "empty" : value; }

// An option as the docs' table writes it: "Hash: spin 1..2047, default 64",
// "OwnBook: check, default true", "Clear Hash: button".
std::string table_entry(const Listed& o) {
  std::string s = o.name + ": " + o.type;
  if (o.type == "spin") s += " " + o.min + ".." + o.max;
  for (size_t i = 0; i < o.choices.size(); ++i) s += (i == 0 ? " " : "/") + o.choices[i];
  if (o.type != "button") s += ", default " + shown_default(o.defaultValue);
  return s;
}

// An option as the man page's text writes it: "Hash: (1 to 2047, default
// 64)", "OwnBook: (default true)", "Clear Hash: button".
std::string man_entry(const Listed& o) {
  if (o.type == "button") return o.name + ": button";
  if (o.type == "spin")
    return o.name + ": (" + o.min + " to " + o.max + ", default " + o.defaultValue + ")";
  return o.name + ": (default " + shown_default(o.defaultValue) + ")";
}

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" `");
  const size_t b = s.find_last_not_of(" `");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The rows of the table under "### Options" in docs/protocols.md, as
// table_entry writes them.
std::vector<std::string> protocols_entries() {
  std::vector<std::string> entries;
  bool inside = false;
  for (const std::string& line : lines_of(std::string(ORVAST_SOURCE_DIR) + "/docs/protocols.md")) {
    if (line.rfind("#", 0) == 0) inside = line == "### Options";
    if (!inside || line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(trim(cell));
    if (cells.size() < 3) continue;
    entries.push_back(cells[0] + ": " + cells[1] +
                      (cells[2].empty() ? "" : ", default " + cells[2]));
  }
  return entries;
}

// The text of a man page's lines with the requests and font changes taken
// out.
std::string plain(const std::vector<std::string>& lines) {
  std::string text;
  for (std::string line : lines) {
    if (line.rfind(".", 0) == 0) {
      const size_t space = line.find(' ');
      line = space == std::string::npos ? "" : line.substr(space + 1);
    }
    line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    line = std::regex_replace(line, std::regex(R"(\\%)"), "");
    text += line + " ";
  }
  return text;
}

// The entries of the man page's OPTIONS section (".TP", then ".B NAME", then
// the text), each as man_entry writes it: the first "(MIN to MAX, default
// D)" or "(default D" of its text, or "button".
std::vector<std::string> man_entries() {
  const std::vector<std::string> lines =
      lines_of(std::string(ORVAST_SOURCE_DIR) + "/man/orvast-uci.6");
  std::vector<std::string> entries;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(".SH", 0) == 0) inside = lines[i] == ".SH OPTIONS";
    if (!inside || lines[i] != ".TP" || i + 1 >= lines.size()) continue;
    const std::string name = plain({lines[i + 1]});
    std::vector<std::string> body;
    for (size_t j = i + 2; j < lines.size() && lines[j] != ".TP" && lines[j].rfind(".SH", 0) != 0;
         ++j)
      body.push_back(lines[j]);
    const std::string text = plain(body);
    std::smatch m;
    std::string facts = "names no default";
    if (std::regex_search(text, m, std::regex(R"(\((-?\d+) to (-?\d+), default (-?\d+)\))"))) {
      facts = m[0];
    } else if (std::regex_search(text, m, std::regex(R"(\(default ([^\s),:;]+))"))) {
      facts = "(default " + m[1].str() + ")";
    } else if (std::regex_search(text, std::regex(R"(\bbutton\b)"))) {
      facts = "button";
    }
    entries.push_back(trim(name) + ": " + facts);
  }
  return entries;
}

TEST(UciOptionDocs, TheManPageAndTheProtocolPageDescribeEveryOptionAsTheEngineListsIt) {
  const std::vector<Listed> options = listed_options();
  ASSERT_GT(options.size(), 5u) << "the engine listed too few options";
  std::vector<std::string> table, man;
  for (const Listed& o : options) {
    table.push_back(table_entry(o));
    man.push_back(man_entry(o));
  }
  EXPECT_EQ(protocols_entries(), table) << "docs/protocols.md, table under \"### Options\"";
  EXPECT_EQ(man_entries(), man) << "man/orvast-uci.6, section OPTIONS";
}

} // namespace
