// The seeds and findings of the UCI and FEN fuzz targets, replayed in every
// build: each must pass the checks the fuzz targets make.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "board/attacks.h"
#include "tests/e2e/engine_process.h"
#include "tests/fuzz/corpus_files.h"
#include "tests/fuzz/fen_fuzz_case.h"
#include "tests/fuzz/uci_fuzz_session.h"

namespace {

using fuzz::bytes_of;
using fuzz::corpus_files;

// The sessions run in a scratch directory (the only files a session can
// name), with the engine's output caught while they run; the faults are
// reported once standard output is back.
TEST(UciFuzzCorpus, SessionSeedsAndFindings) {
  const std::vector<std::string> files = corpus_files(ORVAST_SOURCE_DIR "/tests/fuzz/corpus/uci");
  ASSERT_GE(files.size(), 10u);
  e2e::TempDir scratch;
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(scratch.path.c_str()), 0);
  std::vector<std::pair<std::string, std::string>> faults;
  {
    uci_fuzz::SessionRunner runner(ORVAST_SOURCE_DIR "/tests/fuzz/corpus/book/replies.bin");
    for (const std::string& file : files) {
      const std::vector<uint8_t> input = bytes_of(file);
      if (const char* fault = runner.run(input.data(), input.size()))
        faults.emplace_back(file, fault);
    }
  }
  ASSERT_EQ(chdir(here), 0);
  for (const auto& [file, fault] : faults) ADD_FAILURE() << file << ": " << fault;
}

TEST(UciFuzzCorpus, FenSeedsAndFindings) {
  build_board_tables();
  const std::vector<std::string> files = corpus_files(ORVAST_SOURCE_DIR "/tests/fuzz/corpus/fen");
  ASSERT_GE(files.size(), 10u);
  for (const std::string& file : files) {
    const std::vector<uint8_t> input = bytes_of(file);
    const char* fault = uci_fuzz::run_fen_case(input.data(), input.size());
    EXPECT_EQ(fault, nullptr) << file << ": " << (fault ? fault : "");
  }
}

} // namespace
